// Runs one program, compiled from its C++ source, in this page. The canvas
// is its window's client area, under a title bar and over a strip whose
// corner is the resize grip; the size buttons and the grip reshape it, as
// a window manager would. The page says what is happening at every step:
// loading, running, ended, or why it cannot run here. Emscripten's runtime
// reads its settings and the page's hooks from the global Module.
import { live } from './live-source.js';
import { keepOffline } from './offline.js';
import { say } from './phrases.js';

function startProgramPage() {
  // The program's name, where its files are, and this page's place in the
  // site, as the page gives them.
  var script = document.querySelector('script[data-program]').dataset;
  var program = script.program;
  var files = script.files || '';
  var pagePath = script.page || window.location.pathname.split('/').pop();
  var words = JSON.parse(document.getElementById('words').textContent);
  var element = function (id) {
    return document.getElementById(id);
  };
  var page = element('program');
  var canvas = element('canvas');
  var client = element('client');
  var windowFrame = element('window');
  var status = element('status');
  var progress = element('progress');
  var progressText = element('progress-text');
  var failure = element('failure');
  var sizeShown = element('size');
  var escapeKey = element('escape');

  // The window's client area, in the program's pixels, and the scale that
  // shows it on a screen narrower than that.
  var size = { width: canvas.width, height: canvas.height };
  var scale = 1;
  var reshapedByUser = false;
  var running = false;
  var over = false; // ended, or failed

  // The other language's page opens with what the address keeps (the
  // numbers, the order of the calls, the exercise): their names are the
  // source's, the same in both.
  var languageLinks = document.querySelectorAll('a[data-keeps-section]');
  var keepAddressInLanguageLinks = function () {
    languageLinks.forEach(function (link) {
      link.href = link.href.split(/[?#]/)[0] + window.location.search + window.location.hash;
    });
  };
  languageLinks.forEach(function (link) {
    link.addEventListener('click', keepAddressInLanguageLinks);
  });

  var liveSource = element('live-source');
  var inNotes = window.parent !== window;
  if (inNotes) {
    document.body.classList.add('in-notes');
    // Inside the notes, the program's live source is there to open, under
    // the window, rather than open beside it.
    if (liveSource) {
      liveSource.open = false;
    }
  }

  // --- the window's size ----------------------------------------------------

  function layout() {
    var room = page.parentElement.clientWidth - (inNotes ? 12 : 0);
    var border = windowFrame.offsetWidth - windowFrame.clientWidth;
    scale = Math.min(1, Math.max(room - border, 1) / size.width);
    windowFrame.style.width = size.width * scale + 'px';
    client.style.height = size.height * scale + 'px';
    sizeShown.textContent = say(words.sizeNow, size);
  }

  // A new size for the window, as a window manager gives one: the program
  // hears it through GLUT's reshape, which also redraws.
  function reshape(width, height) {
    width = Math.max(1, Math.round(width));
    height = Math.max(1, Math.round(height));
    if (width === size.width && height === size.height) {
      return;
    }
    size = { width: width, height: height };
    layout();
    if (running) {
      window.Module._glutReshapeWindow(width, height);
    }
  }

  element('sizes').addEventListener('click', function (event) {
    var button = event.target.closest('button');
    if (button) {
      reshapedByUser = true;
      reshape(Number(button.dataset.width), Number(button.dataset.height));
    }
  });

  // The grip follows a mouse, a pen or a finger alike; while it is held,
  // the page neither scrolls nor selects text (touch-action and
  // user-select in page.css). The press is not cancelled: WebKit then
  // sends a pen's moves no more. The moves are heard on the whole
  // document, as they leave the grip behind; the grip captures the
  // pointer, so that they, and the release, come even from outside a
  // frame of the notes. And a pointer that moves with nothing pressed was let
  // go where the page could not hear it: the window stops following it.
  var grip = element('grip');
  var drag = null;
  grip.addEventListener('pointerdown', function (event) {
    if (!event.isPrimary || event.button !== 0) {
      return;
    }
    drag = { pointer: event.pointerId, x: event.clientX, y: event.clientY, size: size, scale: scale };
    grip.setPointerCapture(event.pointerId);
  });
  document.addEventListener('pointermove', function (event) {
    if (!drag || event.pointerId !== drag.pointer) {
      return;
    }
    if (event.buttons === 0) {
      drag = null;
      return;
    }
    reshapedByUser = true;
    reshape(
      drag.size.width + (event.clientX - drag.x) / drag.scale,
      drag.size.height + (event.clientY - drag.y) / drag.scale
    );
  });
  ['pointerup', 'pointercancel'].forEach(function (type) {
    document.addEventListener(type, function (event) {
      if (drag && event.pointerId === drag.pointer) {
        drag = null;
      }
    });
  });

  // The room is the width of what holds the window and the source: laid
  // out anew when that changes, not when the window's own height does.
  new ResizeObserver(layout).observe(page.parentElement.parentElement);

  // Inside the notes the page shares the screen with other programs: the
  // notes' page needs to know how much room this one takes, and gives it.
  // That is the window's width, or the room a line of the source takes
  // while the live source is open, and the height of the window and of all
  // that goes with it.
  if (inNotes) {
    new ResizeObserver(function () {
      var border = windowFrame.offsetWidth - windowFrame.clientWidth;
      var sourceOpen = liveSource && liveSource.open;
      window.parent.postMessage(
        {
          kind: 'program-size',
          width: Math.max(size.width + border, 300, sourceOpen ? 960 : 0) + 12,
          height: Math.ceil(page.parentElement.getBoundingClientRect().height),
        },
        window.location.origin
      );
    }).observe(page.parentElement);
  }

  // --- the program's keys -----------------------------------------------------

  // A click on the picture gives the program the keyboard, and, with the
  // live source open, follows the vertex nearest it through the pipeline.
  canvas.addEventListener('click', function (event) {
    if (live && liveSource.open) {
      var box = canvas.getBoundingClientRect();
      live.pick(
        ((event.clientX - box.left) / box.width) * size.width,
        ((event.clientY - box.top) / box.height) * size.height,
        size.height
      );
    }
  });

  // A desktop's GLUT window has no menu of the browser's: a right click on
  // it does nothing, as the program has no mouse callback.
  canvas.addEventListener('contextmenu', function (event) {
    event.preventDefault();
  });

  // A touch screen has no Escape key: this one gives the program the same
  // character 27 as the keyboard's.
  escapeKey.addEventListener('click', function () {
    if (running) {
      window.Module.pressKey(27);
    }
  });

  // --- what the page says -----------------------------------------------------

  // The page's state is also in the body's data-state: loading, starting
  // (the window is made), running (its first frame is drawn), ended or
  // failed.

  function showProgress(done, total) {
    var kilobytes = function (bytes) {
      return Math.round(bytes / 1024);
    };
    if (total) {
      progress.max = total;
      progress.value = done;
      progressText.textContent = say(words.loadingOf, {
        program: program,
        done: kilobytes(done),
        total: kilobytes(total),
      });
    } else {
      progress.removeAttribute('value');
      progressText.textContent = say(words.loadingSoFar, { program: program, done: kilobytes(done) });
    }
  }

  // The program is over, by its end or by a failure, once: its window and
  // what goes with it give way to what the page says of it. False where it
  // was over already.
  function finish() {
    if (over) {
      return false;
    }
    over = true;
    running = false;
    document.querySelectorAll('[data-while-running]').forEach(function (part) {
      part.hidden = true;
    });
    return true;
  }

  function fail(html) {
    if (!finish()) {
      return;
    }
    failure.innerHTML = html;
    failure.hidden = false;
    document.body.dataset.state = 'failed';
  }

  function ended(exitStatus) {
    if (!finish()) {
      return;
    }
    var message = say(words.ended, { status: exitStatus });
    element('ended-text').innerHTML = message;
    element('ended').hidden = false;
    document.body.dataset.state = 'ended';
    document.body.dataset.exitStatus = String(exitStatus);
    var again = element('again');
    again.focus();
    element('announce').innerHTML = message;
  }

  element('again').addEventListener('click', function () {
    window.location.reload();
  });

  // --- loading ------------------------------------------------------------------

  // Browsers run WebAssembly only from a server: from a file, say so and
  // how, rather than fail in silence. (Most run no module from a file
  // either, and the page's own classic script, from-disk.html, says it
  // there; one that runs this module must not go on to fetch.)
  if (window.location.protocol === 'file:') {
    fail(say(words.fromDisk, { page: pagePath }));
    return;
  }

  // The program's two files, fetched here so that the page can show how
  // far along they are, and say which one failed. Where the server
  // compresses them, only the bytes so far are known, not the total.
  var received = { js: 0, wasm: 0 };
  var totals = { js: 0, wasm: 0 };
  function fetchShowingProgress(file, part) {
    return fetch(files + file, { credentials: 'same-origin' })
      .catch(function () {
        throw new Error(say(words.downloadFailed, { file: file, reason: words.networkFailed }));
      })
      .then(function (response) {
        if (!response.ok) {
          var answer = say(words.answered, { status: (response.status + ' ' + response.statusText).trim() });
          throw new Error(say(words.downloadFailed, { file: file, reason: answer }));
        }
        var length = Number(response.headers.get('Content-Length'));
        totals[part] = response.headers.get('Content-Encoding') ? 0 : length;
        var reader = response.body.getReader();
        var chunks = [];
        var pump = function () {
          return reader.read().then(function (next) {
            if (next.done) {
              return new Blob(chunks).arrayBuffer();
            }
            chunks.push(next.value);
            received[part] += next.value.length;
            var total = totals.js && totals.wasm ? totals.js + totals.wasm : 0;
            showProgress(received.js + received.wasm, total);
            return pump();
          });
        };
        return pump().catch(function () {
          throw new Error(say(words.downloadFailed, { file: file, reason: words.networkFailed }));
        });
      });
  }

  function failWith(error) {
    fail(error && error.message ? error.message : say(words.aborted, { what: String(error) }));
  }

  var wasm = fetchShowingProgress(program + '.wasm', 'wasm');
  var code = fetchShowingProgress(program + '.js', 'js');
  wasm.catch(failWith);

  // The live source's numbers reach the program at its calls; a changed
  // one, from its next frame. The calls made at a reshape (the projection,
  // spinwire's camera) run only at one: the window is reshaped to the size
  // it has, which also redraws, as a window manager does on a move that
  // keeps the size.
  if (live) {
    live.onChange(function () {
      if (running) {
        window.Module._glutReshapeWindow(size.width, size.height);
      }
    });
    // The words under the window describe the program's own picture: once
    // the reader has changed a number or the order of its calls, they say
    // so, as that is no longer what the window shows.
    var changedNote = document.createElement('span');
    changedNote.hidden = true;
    changedNote.textContent = ' ' + words.descriptionChanged;
    element('description').appendChild(changedNote);
    var noteChanges = function () {
      changedNote.hidden = !live.numbers().some(function (number) {
        return number.value !== number.original;
      });
    };
    live.onChange(noteChanges);
    noteChanges();
    live.onChange(keepAddressInLanguageLinks);
    keepAddressInLanguageLinks();
  }

  // The view from outside is loaded the first time it is opened, and an
  // exercise's script only where the address names one; each is started
  // with the live source.
  function load(file, start, failed) {
    var address = new URL(file, import.meta.url).href;
    import(address).then(
      function (module) {
        module[start](live);
      },
      function () {
        failed(address);
      }
    );
  }
  var outside = element('outside');
  if (outside && live) {
    outside.addEventListener('toggle', function () {
      if (!outside.open || outside.dataset.loaded) {
        return;
      }
      outside.dataset.loaded = 'true';
      load('./outside-view.js', 'startOutsideView', function (address) {
        element('outside-description').innerHTML = say(words.outsideLoadFailed, { reason: address });
      });
    });
  }
  if (element('exercise') && live && new URLSearchParams(window.location.search).has('exercise')) {
    load('./exercises.js', 'startExercise', function (address) {
      element('exercise').hidden = false;
      element('exercise-result').innerHTML = say(words.exerciseLoadFailed, { reason: address });
    });
  }

  window.Module = {
    canvas: canvas,
    liveArgument: live ? live.argument : undefined,
    liveAfter: live ? live.after : undefined,
    liveDraw: live ? live.draw : undefined,
    // (Asked at each frame and each reshape, for the lines of the function
    // the page orders there: while the reader has changed nothing of the
    // order, none, and the program makes its calls as it makes them.)
    liveOrdered: live ? live.ordered : undefined,
    liveOrder: live ? live.stepsToMake : undefined,
    liveError: live ? live.orderError : undefined,
    liveHolding: live ? live.holding : undefined,
    liveStepped: live ? live.stepped : undefined,
    liveFrameBegins: live ? live.frameBegins : undefined,
    instantiateWasm: function (imports, receive) {
      wasm
        .then(function (bytes) {
          return WebAssembly.instantiate(bytes, imports);
        })
        .then(function (result) {
          receive(result.instance, result.module);
        }, failWith);
      return {};
    },
    // glutCreateWindow: the title, and the size the program asked for,
    // unless the user has reshaped the window already.
    onWindowCreated: function (title, width, height) {
      document.body.dataset.state = 'starting';
      element('title').textContent = title;
      element('title').title = title; // in full, where the bar is too narrow
      canvas.setAttribute('aria-label', title);
      if (!inNotes) {
        document.title = title + ' · ' + program;
      }
      if (!reshapedByUser) {
        size = { width: width, height: height };
        layout();
      }
    },
    onWindowFailed: function (reason, webGLAtAll) {
      fail(webGLAtAll ? say(words.noWebGL, { reason: reason || words.noReason }) : words.noWebGLAtAll);
    },
    // glutMainLoop: from here on, a new size is a reshape.
    windowSize: function () {
      running = !over;
      escapeKey.disabled = false;
      return size;
    },
    // (An Escape before it has ended the program: the page stays ended.)
    onFirstFrame: function () {
      if (over) {
        return;
      }
      status.hidden = true;
      document.body.dataset.state = 'running';
      // A window opened on a desktop has the keyboard; here too, unless the
      // reader has moved on to something else meanwhile.
      if (!inNotes && document.activeElement === document.body) {
        canvas.focus({ preventScroll: true });
      }
    },
    onExit: ended,
    onAbort: function (what) {
      fail(say(words.aborted, { what: what }));
    },
    // What the program writes on its standard output, the page shows.
    print: function (text) {
      element('output').textContent += text + '\n';
      element('output-section').hidden = false;
      console.log(text);
    },
    // Its standard error goes to the console as an error, but for the
    // runtime's notes that it emulates GL, which are warnings.
    printErr: function (text) {
      if (/^WARNING: /.test(text)) {
        console.warn(text);
      } else {
        console.error(text);
      }
    },
  };

  code.then(function (bytes) {
    var script = document.createElement('script');
    script.text = new TextDecoder().decode(bytes);
    document.body.appendChild(script);
  }, failWith);

  layout();
  // (The site's root is the folder above this script's.)
  keepOffline({ worker: new URL('../sw.js', import.meta.url).href, place: element('offline'), words: words });
}

startProgramPage();
