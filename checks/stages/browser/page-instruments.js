// What the web tests see from inside a page: put first into every page the
// stage serves, frames included, before any script of the page's own. It
// records what the program draws and arms, holds the page's clock where
// the test says, and answers the stage's questions through window.__stage.
//
// The teapot's turn is read from the modelview matrix that Emscripten's
// GL emulation hands WebGL: the camera's side axis is world x, so the
// matrix's first row holds the turn's cosine and sine. A frame is counted
// at each clear of the window, which both programs make once a frame.
// Times are the page's own (a paused clock's, where it is paused).
(function () {
  'use strict';

  var settings = window.__stageSettings || {};
  var record = { turns: [], timers: [], frames: 0, firstFrameAt: null, errors: [] };

  // A page held from fetching its program, until the test releases it: it
  // is seen as it loads, however fast the machine. (Held here rather than
  // at the server, where each held request would keep one of the few
  // connections a browser opens to a host.)
  var releases = [];
  if (settings.holdProgram) {
    var fetchOfPage = window.fetch;
    window.fetch = function (resource) {
      var args = arguments;
      if (!settings.holdProgram || String(resource).indexOf('/programs/') === -1) {
        return fetchOfPage.apply(window, args);
      }
      return new Promise(function (done) {
        releases.push(done);
      }).then(function () {
        return fetchOfPage.apply(window, args);
      });
    };
  }

  // A browser with no service worker, unless the test asks for one: else
  // every test's first page would have the browser keep the whole site,
  // and later pages would come from what it kept, with the instruments and
  // settings of the page that kept them.
  if (!settings.serviceWorker && window.Navigator && 'serviceWorker' in Navigator.prototype) {
    delete Navigator.prototype.serviceWorker;
  }

  // The reader's languages, as the test names them.
  if (settings.languages) {
    Object.defineProperty(Navigator.prototype, 'languages', {
      configurable: true,
      get: function () {
        return settings.languages.slice();
      },
    });
    Object.defineProperty(Navigator.prototype, 'language', {
      configurable: true,
      get: function () {
        return settings.languages[0];
      },
    });
  }

  // The browser's own frames, which go on whatever the page's clock does.
  var nativeAnimationFrame = window.requestAnimationFrame.bind(window);

  // A paused clock: time moves only as the test advances it, so that a
  // step of the turn is a number of milliseconds, not a wait.
  var clock = null;
  if (settings.clock === 'paused') {
    clock = window.FakeTimers.install({
      now: 0,
      toFake: [
        'setTimeout',
        'clearTimeout',
        'setInterval',
        'clearInterval',
        'requestAnimationFrame',
        'cancelAnimationFrame',
        'performance',
        'Date',
      ],
    });
  }

  var names = new WeakMap();
  [window.WebGLRenderingContext, window.WebGL2RenderingContext].forEach(function (context) {
    if (!context) {
      return;
    }
    var proto = context.prototype;
    var getUniformLocation = proto.getUniformLocation;
    proto.getUniformLocation = function (program, name) {
      var location = getUniformLocation.call(this, program, name);
      if (location) {
        names.set(location, name);
      }
      return location;
    };
    var uniformMatrix4fv = proto.uniformMatrix4fv;
    proto.uniformMatrix4fv = function (location, transpose, data) {
      if (location && names.get(location) === 'u_modelView') {
        var degrees = (Math.atan2(data[8], data[0]) * 180) / Math.PI;
        var turn = Math.round((((degrees % 360) + 360) % 360) * 1000) / 1000;
        var last = record.turns[record.turns.length - 1];
        if (!last || last.degrees !== turn) {
          record.turns.push({ degrees: turn, at: performance.now() });
        }
      }
      return uniformMatrix4fv.apply(this, arguments);
    };
    var clear = proto.clear;
    proto.clear = function () {
      record.frames += 1;
      return clear.apply(this, arguments);
    };
    ['drawArrays', 'drawElements'].forEach(function (draw) {
      var original = proto[draw];
      proto[draw] = function () {
        if (record.firstFrameAt === null) {
          record.firstFrameAt = performance.now();
        }
        return original.apply(this, arguments);
      };
    });
  });

  // The turn's timers: each step arms one of 60 ms.
  var setTimeoutOfPage = window.setTimeout;
  window.setTimeout = function (callback, delay) {
    var rest = Array.prototype.slice.call(arguments, 2);
    if (delay === 60) {
      var timer = { armedAt: performance.now(), firedAt: null };
      record.timers.push(timer);
      return setTimeoutOfPage.apply(
        window,
        [
          function () {
            timer.firedAt = performance.now();
            callback.apply(this, arguments);
          },
          delay,
        ].concat(rest)
      );
    }
    return setTimeoutOfPage.apply(window, arguments);
  };

  // What went wrong in the page, as a learner would see it in the console.
  window.addEventListener('error', function (event) {
    record.errors.push(String(event.message));
  });
  window.addEventListener('unhandledrejection', function (event) {
    record.errors.push('unhandled rejection: ' + String(event.reason));
  });

  function frames() {
    return Array.prototype.slice.call(document.querySelectorAll('iframe'));
  }

  // The window of a frame of this page, named by its address
  // ("programs/turn-first.html"), or by its place among the page's frames
  // ("#0", "#1"), or this page's own for "".
  function windowOf(name) {
    if (!name) {
      return window;
    }
    for (var i = 0; i < frames().length; i += 1) {
      var frame = frames()[i];
      if (frame.getAttribute('src') === name || name === '#' + i) {
        var view = frame.contentWindow;
        var src = frame.getAttribute('src');
        if (!view || !view.__stage || !view.document.body || !view.location.pathname.endsWith('/' + src)) {
          throw new Error('the frame ' + name + ' has not loaded yet');
        }
        return view;
      }
    }
    throw new Error('no frame shows ' + name);
  }

  // A box in the top page's coordinates, where input goes, and how far it
  // lies from the page's left edge, however far the page is scrolled.
  function boxOnScreen(element) {
    var box = element.getBoundingClientRect();
    var x = box.left;
    var y = box.top;
    for (var view = element.ownerDocument.defaultView; view !== window.top; view = view.parent) {
      var frame = view.frameElement;
      var outer = frame.getBoundingClientRect();
      x += outer.left + frame.clientLeft;
      y += outer.top + frame.clientTop;
    }
    return { x: x, y: y, width: box.width, height: box.height, pageX: x + window.scrollX };
  }

  function find(selector, frame) {
    var element = windowOf(frame).document.querySelector(selector);
    if (!element) {
      throw new Error('nothing on ' + (frame || 'the page') + ' matches ' + selector);
    }
    return element;
  }

  // The element with the keyboard focus, through the frames: its frame,
  // id (or tag and text), and whether the focus shows.
  function focused() {
    var view = window;
    var path = [];
    var element = document.activeElement;
    while (element && element.tagName === 'IFRAME' && element.contentDocument) {
      path.push(element.getAttribute('src'));
      view = element.contentWindow;
      element = view.document.activeElement;
    }
    if (!element || element === view.document.body) {
      return { frame: path.join('>'), what: 'body', shown: false };
    }
    var style = view.getComputedStyle(element);
    var windowFrame = element.closest('.window');
    var shown =
      (style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) > 0) ||
      (windowFrame !== null && view.getComputedStyle(windowFrame).outlineStyle !== 'none');
    return {
      frame: path.join('>'),
      what: element.id
        ? '#' + element.id
        : element.tagName.toLowerCase() + ':' + element.textContent.trim().slice(0, 40),
      shown: shown,
    };
  }

  // The site sets its maths in a font of its own, which a browser fetches
  // only for a page that shows maths. With it, a matrix's fences reach
  // over all its rows, and a fraction's numerator is at least the text's
  // script size (70 % of it, as the font asks); set in whatever the system
  // has, fences can stay one line high and letters go missing.
  var mathsFont = 'Latin Modern Math';
  function mathsProblems() {
    var problems = [];
    var maths = document.querySelectorAll('math');
    var fetched = performance.getEntriesByType('resource').some(function (entry) {
      return /latinmodern-math\.woff2$/.test(entry.name);
    });
    if (maths.length === 0) {
      if (fetched) {
        problems.push('the maths font was fetched for a page with no maths');
      }
      return problems;
    }
    var faces = [];
    document.fonts.forEach(function (face) {
      if (face.family.replace(/["']/g, '') === mathsFont) {
        faces.push(face.status);
      }
    });
    if (faces.indexOf('loaded') < 0) {
      problems.push('the maths font did not load (its faces: ' + (faces.join(', ') || 'none') + ')');
    }
    var shown = function (element) {
      return element.closest('math').textContent.replace(/\s+/g, ' ').slice(0, 50);
    };
    maths.forEach(function (math) {
      var box = math.getBoundingClientRect();
      if (box.width === 0 || box.height === 0) {
        problems.push('maths not set: ' + math.textContent.slice(0, 40));
      }
    });
    document.querySelectorAll('math mtable').forEach(function (table) {
      var rows = table.getBoundingClientRect().height;
      Array.prototype.forEach.call(table.parentElement.children, function (fence) {
        if (fence.localName !== 'mo' || !/^[()[\]|{}]$/.test(fence.textContent.trim())) {
          return;
        }
        var high = fence.getBoundingClientRect().height;
        if (high < rows - 1) {
          problems.push(
            'a fence ' + Math.round(high) + ' px high beside rows ' + Math.round(rows) + ' px high: ' + shown(table)
          );
        }
      });
    });
    document.querySelectorAll('math mfrac').forEach(function (fraction) {
      var text = parseFloat(getComputedStyle(fraction.closest('math').parentElement).fontSize);
      var numerator = parseFloat(getComputedStyle(fraction.firstElementChild).fontSize);
      if (numerator < 0.7 * text - 0.1) {
        problems.push(
          'a numerator of ' + numerator + ' px in text of ' + text + ' px, below its script size: ' + shown(fraction)
        );
      }
    });
    return problems;
  }

  function layoutCheckNow() {
    var problems = mathsProblems();
    var errors = record.errors.slice();
    frames().forEach(function (frame) {
      var view = frame.contentWindow;
      if (view && view.__stage) {
        view.__stage.record.errors.forEach(function (error) {
          errors.push(frame.getAttribute('src') + ': ' + error);
        });
      }
    });
    return {
      problems: problems,
      overflow: Math.max(0, document.documentElement.scrollWidth - window.innerWidth),
      errors: errors,
      frames: frames().map(function (frame) {
        return frame.getAttribute('src');
      }),
    };
  }

  window.__stage = {
    release: function () {
      settings.holdProgram = false;
      releases.splice(0).forEach(function (done) {
        done();
      });
      frames().forEach(function (frame) {
        if (frame.contentWindow && frame.contentWindow.__stage) {
          frame.contentWindow.__stage.release();
        }
      });
    },
    advance: function (ms) {
      if (clock) {
        clock.tick(ms);
      }
      frames().forEach(function (frame) {
        if (frame.contentWindow && frame.contentWindow.__stage) {
          frame.contentWindow.__stage.advance(ms);
        }
      });
    },
    // Resolves once the browser has shown what the page drew last: after
    // two of its own frames. WebKit's screenshot is of what it last
    // painted, and may be older than the last draw.
    painted: function () {
      return new Promise(function (done) {
        nativeAnimationFrame(function () {
          nativeAnimationFrame(function () {
            done(true);
          });
        });
      });
    },
    state: function (frame) {
      var view = windowOf(frame);
      var stage = view.__stage;
      var body = view.document.body;
      var shown = function (id) {
        var element = view.document.getElementById(id);
        return element !== null && !element.hidden;
      };
      var canvas = view.document.getElementById('canvas');
      if (!body) {
        throw new Error('the page has not loaded yet');
      }
      return {
        exitStatus: body.dataset.exitStatus === undefined ? null : body.dataset.exitStatus,
        state: body.dataset.state || null,
        ended: shown('ended'),
        windowShown: shown('window'),
        loadingShown: shown('status'),
        failure: shown('failure') ? view.document.getElementById('failure').textContent : null,
        canvas: canvas ? { width: canvas.width, height: canvas.height } : null,
        turns: stage.record.turns,
        timers: stage.record.timers,
        frames: stage.record.frames,
        firstFrameAt: stage.record.firstFrameAt,
        errors: stage.record.errors,
        now: view.performance.now(),
      };
    },
    // Where an element is on the screen, once it is scrolled into view:
    // the least scroll that shows it, or, with "end" or "center", as near
    // the bottom right or the middle as it goes (where a grip has room);
    // with "none", where it is, unscrolled.
    box: function (selector, frame, align) {
      var element = find(selector, frame);
      if (align !== 'none') {
        var where = align === 'end' || align === 'center' ? align : 'nearest';
        element.scrollIntoView({ block: where, inline: where });
      }
      return boxOnScreen(element);
    },
    scrollY: function () {
      return window.scrollY;
    },
    text: function (selector, frame) {
      return find(selector, frame).innerText;
    },
    attribute: function (selector, name, frame) {
      return find(selector, frame).getAttribute(name);
    },
    focused: focused,
    // A field's value as the reader sees it (its property, not the
    // attribute the source was written with).
    value: function (selector, frame) {
      return find(selector, frame).value;
    },
    hasFocus: function () {
      return document.hasFocus();
    },
    // Gives an element the keyboard, as Tab would reach it; and whether
    // the element with the keyboard is the one a selector picks.
    focus: function (selector) {
      find(selector).focus();
      return true;
    },
    focusIs: function (selector) {
      return document.activeElement === find(selector);
    },
    // The narrowest and the shortest of the elements a selector finds, in
    // CSS pixels: how small a target to press they are.
    smallest: function (selector) {
      var boxes = Array.prototype.map.call(document.querySelectorAll(selector), function (element) {
        return element.getBoundingClientRect();
      });
      return {
        count: boxes.length,
        width: Math.min.apply(
          null,
          boxes.map(function (box) {
            return box.width;
          })
        ),
        height: Math.min.apply(
          null,
          boxes.map(function (box) {
            return box.height;
          })
        ),
      };
    },
    // Makes the program draw again, at the size it has, as the page does
    // after a change (the frames a test counts).
    redraw: function () {
      window.Module._glutReshapeWindow(window.Module.canvas.width, window.Module.canvas.height);
      return true;
    },
    // The view from outside, through what it gives the tests
    // (window.outsideView, outside-view.js): whether it has drawn, where a
    // point of the program's eye coordinates falls on its canvas (in CSS
    // pixels, and only where it is in front of the view's camera and
    // inside the canvas by 6 pixels: else null), and how many of its
    // pixels are of a colour, "volume" (the volume's edges, #1f5fbf) or
    // "outside" (what lies outside it, red), over the canvas or within 3
    // pixels of a point.
    outsideDrawn: function () {
      return Boolean(window.outsideView && window.outsideView.project([0, 0, 0]));
    },
    outsidePoint: function (x, y, z) {
      var p = window.outsideView.project([x, y, z]);
      var c = document.getElementById('outside-canvas');
      var inside = p && p[2] > 0 && p[0] > 6 && p[1] > 6 && p[0] < c.clientWidth - 6 && p[1] < c.clientHeight - 6;
      return inside ? [p[0], p[1]] : null;
    },
    outsidePixels: function (colour, at) {
      var c = document.getElementById('outside-canvas');
      var r = window.devicePixelRatio || 1;
      var g = c.getContext('2d');
      var d = Array.isArray(at)
        ? g.getImageData(Math.round(at[0] * r) - 3, Math.round(at[1] * r) - 3, 7, 7).data
        : g.getImageData(0, 0, c.width, c.height).data;
      var is =
        colour === 'volume'
          ? function (i) {
              return d[i] < 110 && d[i + 1] < 160 && d[i + 2] > 150;
            }
          : function (i) {
              return d[i] > 170 && d[i + 1] < 60 && d[i + 2] < 90;
            };
      var n = 0;
      for (var i = 0; i < d.length; i += 4) {
        if (is(i)) n += 1;
      }
      return n;
    },
    // What a reader would find wrong in how this engine lays out a page
    // of the notes: maths it did not set, or set without the site's maths
    // font, and a page wider than the screen; the errors the page and its
    // frames met; and its frames. (What no engine can change, its links
    // and words, is checked once, on the files.) Once the page's fonts
    // have loaded, and the task that the page sets going when they have
    // has run (the same kind of task, posted after it), as a reader sees it.
    layoutCheck: function () {
      return document.fonts.ready
        .then(function () {
          return new Promise(function (done) {
            var after = new MessageChannel();
            after.port1.onmessage = done;
            after.port2.postMessage(null);
          });
        })
        .then(layoutCheckNow);
    },
    // When, after this page's navigation began, it first painted something
    // (the loading note, on a program's page), and when every program on
    // it, frames included, had drawn its first frame: null until then.
    timeline: function () {
      var views = [window].concat(
        frames().map(function (frame) {
          return frame.contentWindow;
        })
      );
      var drawn = [];
      views.forEach(function (view) {
        if (view && view.document.getElementById('canvas')) {
          var at = view.__stage ? view.__stage.record.firstFrameAt : null;
          drawn.push(at === null ? null : view.performance.timeOrigin + at - performance.timeOrigin);
        }
      });
      var paint = performance.getEntriesByName('first-contentful-paint')[0];
      return {
        firstPaintMs: paint ? paint.startTime : null,
        allDrawnMs: drawn.length > 0 && drawn.indexOf(null) === -1 ? Math.max.apply(null, drawn) : null,
      };
    },
    // How far the page reaches past the screen's right edge, in pixels.
    overflow: function () {
      return Math.max(0, document.documentElement.scrollWidth - window.innerWidth);
    },
    record: record,
  };
})();
