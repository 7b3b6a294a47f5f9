// The page's table of contents, with the interface of bootstrap-toc that
// pkgdown.js calls (Toc.init({$nav, $scope})), which no package registry
// serves: a list of links to the page's headings, each level below the
// first nested under the heading before it.
window.Toc = {
  init: function(opts) {
    var $nav = opts.$nav;
    if (!$nav.length) return;
    var headings = opts.$scope.toArray().filter(function(h) {
      return !h.closest("[data-toc-skip]") && !h.hasAttribute("data-toc-skip");
    });
    if (!headings.length) return;
    var top = Math.min.apply(null, headings.map(function(h) {
      return +h.tagName.charAt(1);
    }));
    var $root = $('<ul class="nav nav-pills flex-column"></ul>');
    var $current = null;
    headings.forEach(function(h) {
      // pkgdown puts the anchor on the section around the heading
      var id = h.id || (h.parentElement && h.parentElement.id);
      if (!id) return;
      var text = $(h).clone().find(".anchor").remove().end().text().trim();
      var $item = $('<li class="nav-item"></li>').append(
        $('<a class="nav-link"></a>').attr("href", "#" + id).text(text));
      if (+h.tagName.charAt(1) === top || !$current) {
        $root.append($item);
        $current = $item;
      } else {
        var $sub = $current.children("ul");
        if (!$sub.length) {
          $sub = $('<ul class="nav nav-pills flex-column"></ul>').appendTo($current);
        }
        $sub.append($item);
      }
    });
    $nav.append($root);
  }
};
