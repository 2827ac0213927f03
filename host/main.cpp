#include "host/run.hpp"

int main() { return tillwick::run(); }
