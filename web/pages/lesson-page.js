// A lesson's page: the README's text about the change, shown as the README
// shows it, and the two programs' frames sized to what they hold.
(function () {
  'use strict';

  function escapeHtml(text) {
    return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
  }

  // The Markdown the README uses in its experiments: links, inline code,
  // bold and italics. Only links to the web or to files beside the page.
  function inline(text) {
    return text.split(/(\[[^\]]+\]\([^)\s]+\))/).map(function (part) {
      var link = /^\[([^\]]+)\]\(([^)\s]+)\)$/.exec(part);
      if (link && /^(https?:\/\/|[\w.\/-]+(#[\w-]+)?$)/.test(link[2])) {
        return '<a href="' + escapeHtml(link[2]) + '">' + codeAndEmphasis(link[1]) + '</a>';
      }
      return codeAndEmphasis(part);
    }).join('');
  }

  function codeAndEmphasis(text) {
    return escapeHtml(text).split(/(`[^`]*`)/).map(function (part) {
      if (part.length > 1 && part[0] === '`') {
        return '<code>' + part.slice(1, -1) + '</code>';
      }
      return part
        .replace(/\*\*([^*]+)\*\*/g, '<strong>$1</strong>')
        .replace(/\*([^*]+)\*/g, '<em>$1</em>');
    }).join('');
  }

  // Its blocks: fenced code, lists of "- " items, and paragraphs.
  function render(markdown) {
    var html = [];
    var lines = markdown.replace(/^\n+|\n+$/g, '').split('\n');
    for (var i = 0; i < lines.length;) {
      if (/^```/.test(lines[i])) {
        var code = [];
        for (i += 1; i < lines.length && !/^```/.test(lines[i]); i += 1) {
          code.push(lines[i]);
        }
        i += 1;
        // A line wider than the column scrolls: the keyboard must reach it.
        html.push('<pre tabindex="0"><code>' + escapeHtml(code.join('\n')) + '</code></pre>');
      } else if (/^- /.test(lines[i])) {
        var items = [];
        for (; i < lines.length && /^(- |  )/.test(lines[i]); i += 1) {
          if (/^- /.test(lines[i])) {
            items.push(lines[i].slice(2));
          } else {
            items[items.length - 1] += ' ' + lines[i].trim();
          }
        }
        html.push('<ul>' + items.map(function (item) { return '<li>' + inline(item) + '</li>'; }).join('') + '</ul>');
      } else if (lines[i].trim() === '') {
        i += 1;
      } else {
        var paragraph = [];
        for (; i < lines.length && lines[i].trim() !== '' && !/^(```|- )/.test(lines[i]); i += 1) {
          paragraph.push(lines[i]);
        }
        html.push('<p>' + inline(paragraph.join(' ')) + '</p>');
      }
    }
    return html.join('\n');
  }

  document.getElementById('explanation').innerHTML = render(document.getElementById('readme-text').textContent);

  // Each program's page reports the room its window takes, at every
  // reshape. A frame takes that, or the lesson's whole width where that is
  // less; the page inside then scales its window to fit, and reports its
  // new height.
  var frames = document.querySelectorAll('.side-by-side iframe');
  var wanted = new Map();
  function fit(frame) {
    var size = wanted.get(frame);
    if (size) {
      var room = frame.closest('.side-by-side').clientWidth;
      frame.style.width = Math.min(size.width, room) + 'px';
      frame.style.height = size.height + 'px';
    }
  }
  window.addEventListener('message', function (event) {
    if (event.origin !== window.location.origin || !event.data || event.data.kind !== 'program-size') {
      return;
    }
    for (var i = 0; i < frames.length; i += 1) {
      if (frames[i].contentWindow === event.source) {
        wanted.set(frames[i], { width: event.data.width, height: event.data.height });
        fit(frames[i]);
      }
    }
  });
  new ResizeObserver(function () {
    frames.forEach(fit);
  }).observe(document.querySelector('.side-by-side'));
})();
