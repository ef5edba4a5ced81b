// Runs one program, compiled from its C++ source, in this page: its window
// is the canvas under a title bar, which a drag or the size buttons reshape.
// Emscripten's runtime reads its settings from the global Module.
(function () {
  'use strict';

  var program = document.currentScript.dataset.program;
  var canvas = document.getElementById('canvas');
  var client = document.getElementById('client');
  var windowFrame = document.getElementById('window');
  var sizeShown = document.getElementById('size');
  var running = false;
  var ended = false;

  // Inside a lesson's page the program is shown beside another, and that
  // page needs to know how much room this one takes.
  var inLesson = window.parent !== window;
  if (inLesson) {
    document.body.classList.add('in-lesson');
    new ResizeObserver(function () {
      window.parent.postMessage({
        kind: 'program-size',
        width: document.documentElement.scrollWidth,
        height: document.documentElement.scrollHeight,
      }, window.location.origin);
    }).observe(document.body);
  }

  // The window manager's part: a new size for the window is a reshape, as
  // GLUT does it, which calls the program's reshape callback and redraws.
  new ResizeObserver(function () {
    var width = Math.round(client.clientWidth);
    var height = Math.round(client.clientHeight);
    sizeShown.textContent = width + ' × ' + height;
    if (running && (canvas.width !== width || canvas.height !== height)) {
      Module._glutReshapeWindow(width, height);
    }
  }).observe(client);

  // A size is the program's area's; the window adds its title bar and the
  // strip that holds the resize handle.
  document.getElementById('sizes').addEventListener('click', function (event) {
    var button = event.target.closest('button');
    if (button) {
      var chrome = windowFrame.clientHeight - client.clientHeight;
      windowFrame.style.width = button.dataset.width + 'px';
      windowFrame.style.height = Number(button.dataset.height) + chrome + 'px';
    }
  });

  document.getElementById('again').addEventListener('click', function () {
    window.location.reload();
  });

  window.Module = {
    canvas: canvas,
    onWindowTitle: function (title) {
      var bar = document.getElementById('title');
      bar.textContent = title;
      bar.title = title;  // in full, where the bar is too narrow
      if (!inLesson) {
        document.title = title + ' · ' + program;
      }
    },
    // Before main runs: the window starts at whatever size it has by now.
    onRuntimeInitialized: function () {
      canvas.width = Math.round(client.clientWidth);
      canvas.height = Math.round(client.clientHeight);
      running = true;
    },
    // The program has called exit(): its window goes, as on the desktop.
    onExit: function (status) {
      if (ended) {
        return;
      }
      ended = true;
      running = false;
      windowFrame.hidden = true;
      document.getElementById('sizes').hidden = true;
      document.getElementById('status').textContent = String(status);
      document.getElementById('ended').hidden = false;
      document.body.dataset.exitStatus = String(status);
    },
    print: function (text) { console.log(text); },
    printErr: function (text) { console.error(text); },
  };

  // exit() never returns: the runtime stops the program by throwing its
  // status out of the callback that called it. That is the end, not an error.
  window.addEventListener('error', function (event) {
    if (ended && event.error && event.error.name === 'ExitStatus') {
      event.preventDefault();
    }
  });

  var script = document.createElement('script');
  script.src = program + '.js';
  document.body.appendChild(script);
})();
