// The hidden print frame's script. A file of the page's own origin: the page's policy runs no
// inline script, and the frame inherits that policy.
window.onload = function () {
  setTimeout(function () {
    window.print();
  }, 300);
};
