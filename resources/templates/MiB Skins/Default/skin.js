// Links of the default skin: each names its call and its argument in data- attributes, so that no
// value of a page is ever read as script. A link without an argument makes a call without one.
// Section heads fold their sections.
document.addEventListener('click', function (event) {
  for (var node = event.target; node && node.getAttribute; node = node.parentNode) {
    var call = node.getAttribute('data-call');
    if (call) {
      event.preventDefault();
      var external = window.external;
      if (external && typeof external[call] === 'function') {
        if (node.hasAttribute('data-arg'))
          external[call](node.getAttribute('data-arg'));
        else
          external[call]();
      }
      return;
    }
    if (node.getAttribute('data-fold')) {
      node.parentNode.classList.toggle('folded');
      return;
    }
  }
});
