#include "host/run.hpp"

int main() { return tw::run(); }
