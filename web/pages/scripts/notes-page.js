// The notes' pages. Each program runs in a frame, which takes the room its
// window takes, or the page's whole width where that is less (the program
// then shows its window smaller). The language switch keeps the reader's
// section, which has the same anchor in every language. And the list of
// languages puts the reader's own first.
//
// Sent as a classic script, not a module (the site's writer joins it with
// offline.js, the one module it imports): a chapter read from a file on
// disk, where browsers run no module, keeps its frames' sizes and its
// language switch.
import { keepOffline } from './offline.js';

(function () {
  'use strict';

  // Each program's page reports the room its window takes, at every
  // reshape.
  var frames = Array.prototype.slice.call(document.querySelectorAll('.frames iframe'));
  var wanted = new Map();
  function fit(frame) {
    var size = wanted.get(frame);
    if (size) {
      var room = frame.closest('.frames').clientWidth;
      frame.style.width = Math.min(size.width, room) + 'px';
      frame.style.height = size.height + 'px';
    }
  }
  window.addEventListener('message', function (event) {
    if (event.origin !== window.location.origin || !event.data || event.data.kind !== 'program-size') {
      return;
    }
    frames.forEach(function (frame) {
      if (frame.contentWindow === event.source) {
        wanted.set(frame, { width: event.data.width, height: event.data.height });
        fit(frame);
      }
    });
  });
  var groups = Array.prototype.slice.call(document.querySelectorAll('.frames'));
  groups.forEach(function (group) {
    new ResizeObserver(function () {
      frames.forEach(fit);
    }).observe(group);
  });

  // The maths in the text can leave what follows a fraction of a pixel
  // off the screen's pixels, and a window shown there would be blurred:
  // each group of frames is drawn moved down and right to the next whole
  // pixel. It is moved by a transform, which moves what is drawn and not
  // the layout: no size changes for this observer, or another, to hear of
  // again in the same frame (a loop that browsers report as an error).
  var shifts = new Map();
  function onWholePixels() {
    groups.forEach(function (group) {
      var shift = shifts.get(group) || { x: 0, y: 0 };
      var box = group.getBoundingClientRect();
      var left = box.left - shift.x;
      var top = box.top - shift.y;
      var next = { x: Math.ceil(left) - left, y: Math.ceil(top) - top };
      next.x = next.x > 0.001 ? next.x : 0;
      next.y = next.y > 0.001 ? next.y : 0;
      if (next.x !== shift.x || next.y !== shift.y) {
        shifts.set(group, next);
        group.style.transform = next.x || next.y ? 'translate(' + next.x + 'px, ' + next.y + 'px)' : '';
      }
    });
  }
  if (groups.length > 0) {
    new ResizeObserver(onWholePixels).observe(document.body);
  }

  // A formula within a line that is wider than its column, even broken
  // where TeX would break it, is set on a line of its own, where it
  // scrolls as a display equation does. Its width is its content's, which
  // does not change as it scrolls.
  var formulas = document.querySelectorAll('.formula');
  function setWideFormulasApart() {
    formulas.forEach(function (formula) {
      var column = formula.parentElement.closest('p, li, td, th, blockquote') || formula.parentElement;
      var style = getComputedStyle(column);
      var room = column.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
      var content = document.createRange();
      content.selectNodeContents(formula);
      formula.classList.toggle('wide', content.getBoundingClientRect().width > room + 1);
    });
  }

  // The keyboard must be able to reach what scrolls: only an equation or a
  // formula that does is a tab stop.
  var scrollers = document.querySelectorAll('.equation, .formula');
  function reachIfWide() {
    scrollers.forEach(function (scroller) {
      if (scroller.scrollWidth > scroller.clientWidth + 1) {
        scroller.setAttribute('tabindex', '0');
      } else {
        scroller.removeAttribute('tabindex');
      }
    });
  }
  // Once now, before the first paint, so that the page never shows running
  // off the screen; then at every change of the page's size, and once the
  // fonts are in, since the maths changes size without the page when its
  // font comes after the first layout. Fitting moves the formulas, and
  // moving what is watched while its change is being reported is a loop
  // of resizes, which browsers report as an error. So a change of size is
  // fitted at the next frame, still before it is painted; and the fonts'
  // arrival in a task of its own, which never runs inside such a report.
  // (In WebKit, fitting in the fonts' promise's own reaction now and then
  // made such a loop, on the first page to fetch the maths font; so did
  // watching each formula.)
  function fitWideMaths() {
    setWideFormulasApart();
    reachIfWide();
  }
  var fitting = false;
  function fitWideMathsSoon() {
    if (!fitting) {
      fitting = true;
      window.requestAnimationFrame(function () {
        fitting = false;
        fitWideMaths();
      });
    }
  }
  if (scrollers.length > 0) {
    fitWideMaths();
    new ResizeObserver(fitWideMathsSoon).observe(document.body);
    if (document.fonts) {
      var fontsIn = new MessageChannel();
      fontsIn.port1.onmessage = fitWideMaths;
      document.fonts.ready.then(function () {
        fontsIn.port2.postMessage(null);
      });
    }
  }

  document.querySelectorAll('a[data-keeps-section]').forEach(function (link) {
    link.addEventListener('click', function () {
      link.href = link.href.split('#')[0] + window.location.hash;
    });
  });

  var languages = document.getElementById('languages');
  if (languages) {
    var preferred = (navigator.languages || [navigator.language || 'en']).map(function (tag) {
      return tag.toLowerCase();
    });
    var choices = Array.prototype.slice.call(languages.children);
    for (var i = 0; i < preferred.length; i += 1) {
      var match = choices.filter(function (choice) {
        var offered = choice.dataset.language.toLowerCase();
        return offered === preferred[i] || offered.split('-')[0] === preferred[i].split('-')[0];
      })[0];
      if (match) {
        languages.insertBefore(match, languages.firstChild);
        break;
      }
    }
  }

  // The course kept offline, said in the page's language (on the first
  // page, which has both, in the one offered first).
  var wordsElement = document.getElementById('offline-words');
  var place = document.getElementById('offline');
  if (wordsElement && place) {
    var allWords = JSON.parse(wordsElement.textContent);
    var language = languages ? languages.firstElementChild.dataset.language : document.documentElement.lang;
    keepOffline({
      // (The site's root is the folder above this script's.)
      worker: new URL('../sw.js', document.currentScript.src).href,
      place: place,
      words: allWords[language] || allWords[Object.keys(allWords)[0]],
    });
  }
})();
