// The program's source beside its window, live: each number given to a
// transformation, projection or viewing call is an input, and the program
// has the reader's number at that call from its next frame. The program
// asks for each argument as it makes the call (Module.liveArgument, which
// web/toolkit/live-arguments.h and .js put before each call); the page
// notes the value the program had, shows it where the argument is no
// number, and answers with the reader's number where there is one.
//
// The numbers the reader has changed are in the page's address, as
// name=value (gluPerspective.fovy=90), so that a link or a reload opens
// the program with them.
//
// Sets window.liveSource for program-page.js (argument, after, draw: what
// the program hands it at each call; pick, onChange), and for the view from
// outside and the exercises (vertex, followed, heard, matrixAfter: what the
// program has done; clip, volume: what its projection keeps and cuts;
// watchScene: what it draws), or leaves it unset on a page with no live
// source.
(function () {
  'use strict';

  var panel = document.getElementById('live-source');
  if (!panel) {
    return;
  }
  var sites = JSON.parse(document.getElementById('live-sites').textContent);
  var words = JSON.parse(document.getElementById('words').textContent);
  var say = window.phrases.say;
  var inputs = sites.inputs;
  // Each input's field and reset button, in the order of sites.inputs
  // (the source's order may differ: a constant comes before the calls).
  var fields = [];
  var resets = [];
  Array.prototype.forEach.call(panel.querySelectorAll('input.live'), function (field) {
    fields[Number(field.dataset.input)] = field;
  });
  Array.prototype.forEach.call(panel.querySelectorAll('button.reset'), function (button) {
    resets[Number(button.dataset.input)] = button;
  });
  var outputs = panel.querySelectorAll('output.now');
  var problem = document.getElementById('live-problem');

  var chosen = {}; // key: the reader's number for the argument at that key
  var factors = {}; // key: how much a named constant's new number scales it
  var given = {}; // input: the reader's number for it
  var whole = {}; // key: an argument that is a whole number (a delay)
  inputs.forEach(function (input) {
    if (input.integer) {
      input.keys.forEach(function (key) {
        whole[key] = true;
      });
    }
  });
  var had = {}; // key: the value the program had there last
  var after = {}; // line: the matrix after the call there, as last made
  var listeners = [];
  var changes = 0; // how many times the reader has changed a number
  var selected = null; // the call whose matrix is shown: its button
  var callAt = {}; // line: the matrix call there
  sites.matrices.forEach(function (matrix) {
    callAt[matrix.line] = matrix.call;
  });
  // The modelview and projection matrices as they stand, each with the
  // calls that made it since its glLoadIdentity (its lineage), kept and
  // given back by the push and pop of its stack.
  var current = [null, null];
  var lineage = [[], []];
  var kept = [[], []];
  var drawn = {}; // line: what the vertex or shape there was last drawn with

  // Numbers as the source would have them: no more digits than a float
  // carries, and a point, whatever the reader's language.
  function shown(value) {
    if (!isFinite(value)) {
      return String(value);
    }
    return String(Number(value.toPrecision(7)));
  }

  // A number as a reader may type it: with a point or, as Brazilians
  // write it, a comma, and with C's f after it.
  function parse(text) {
    var plain = text.trim().replace(',', '.').replace(/[fF]$/, '');
    if (!/^[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?$/.test(plain)) {
      return null;
    }
    var value = Number(plain);
    return isFinite(value) ? value : null;
  }

  function valueOf(index) {
    return Object.prototype.hasOwnProperty.call(given, index) ? given[index] : inputs[index].original;
  }

  function saveInAddress() {
    var parts = [];
    inputs.forEach(function (input, index) {
      if (valueOf(index) !== input.original) {
        parts.push(encodeURIComponent(input.name) + '=' + encodeURIComponent(shown(valueOf(index))));
      }
    });
    if (followed) {
      parts.push('vertex=' + vertexName(followed));
    }
    var exercise = new URLSearchParams(window.location.search).get('exercise');
    if (exercise) {
      parts.unshift('exercise=' + encodeURIComponent(exercise));
    }
    var address = window.location.pathname + (parts.length ? '?' + parts.join('&') : '') + window.location.hash;
    window.history.replaceState(window.history.state, '', address);
  }

  function sayProblem(text) {
    problem.innerHTML = text; // (say gives HTML, its values escaped)
    problem.hidden = !text;
  }

  // Text typed into an input that is not a number, and the number the
  // input keeps, said in the reader's words, with their decimal mark (the
  // source shows it as C has it).
  function sayNotANumber(index, text) {
    var number = shown(valueOf(index)).replace('.', words.liveDecimal);
    sayProblem(say(words.liveNotANumber, { name: inputs[index].label, text: text, kept: number }));
  }

  // The reader's number for an input, from whatever set it; the program
  // hears of it at once.
  function set(index, value, fromField) {
    changes += 1;
    var input = inputs[index];
    if (input.integer) {
      // A delay is a whole, unsigned number of milliseconds.
      value = Math.min(Math.max(Math.round(value), 0), 3600000);
    }
    // A named constant's number scales the arguments it is a factor of;
    // any other is the argument.
    var scales = input.scales && input.original !== 0;
    input.keys.forEach(function (key) {
      if (value === input.original) {
        delete chosen[key];
        delete factors[key];
      } else if (scales) {
        factors[key] = value / input.original;
      } else {
        chosen[key] = value;
      }
    });
    if (value === input.original) {
      delete given[index];
    } else {
      given[index] = value;
    }
    var field = fields[index];
    if (!fromField) {
      field.value = value === input.original ? input.text : shown(value);
    }
    field.setAttribute('aria-valuenow', String(value));
    field.removeAttribute('aria-invalid');
    field.style.width = Math.max(field.value.length, 1) + 1 + 'ch';
    field.classList.toggle('changed', value !== input.original);
    resets[index].hidden = value === input.original;
    saveInAddress();
    listeners.forEach(function (listener) {
      listener();
    });
  }

  fields.forEach(function (field, index) {
    var input = inputs[index];
    field.style.width = field.value.length + 1 + 'ch';
    field.addEventListener('input', function () {
      var value = parse(field.value);
      if (value === null) {
        field.setAttribute('aria-invalid', 'true');
        sayNotANumber(index, field.value);
        return;
      }
      // The field is the source: a decimal comma is shown as C has it,
      // a point, where the caret was.
      if (field.value.indexOf(',') >= 0) {
        var from = field.selectionStart;
        var to = field.selectionEnd;
        field.value = field.value.replace(',', '.');
        field.setSelectionRange(from, to);
      }
      sayProblem('');
      set(index, value, true);
    });
    // Leaving a field with no number in it, or Enter there, puts back the
    // number it has, and says so: the text typed is gone from the field.
    field.addEventListener('change', function () {
      if (parse(field.value) === null) {
        var typed = field.value;
        set(index, valueOf(index), false);
        sayNotANumber(index, typed);
      }
    });
    // The arrows step the number, by ten steps with Shift.
    field.addEventListener('keydown', function (event) {
      var by = { ArrowUp: 1, ArrowDown: -1, PageUp: 10, PageDown: -10 }[event.key];
      if (by === undefined) {
        if (event.key === 'Escape' && valueOf(index) !== input.original) {
          event.preventDefault();
          set(index, input.original, false);
        }
        return;
      }
      event.preventDefault();
      var step = input.integer ? Math.max(1, input.step) : input.step;
      var value = valueOf(index) + by * (event.shiftKey ? 10 : 1) * step;
      set(index, Number(value.toFixed(6)), false);
      sayProblem('');
    });
    // Dragged sideways, by a mouse, a pen or a finger, as the desktop
    // tutors' numbers are: a step for every 4 pixels. Up and down is the
    // page's, to scroll (touch-action in page.css).
    var drag = null;
    field.addEventListener('pointerdown', function (event) {
      if (event.isPrimary && event.button === 0) {
        drag = { pointer: event.pointerId, x: event.clientX, from: valueOf(index), moved: false };
      }
    });
    field.addEventListener('pointermove', function (event) {
      if (!drag || event.pointerId !== drag.pointer) {
        return;
      }
      var steps = Math.round((event.clientX - drag.x) / 4);
      if (!drag.moved && Math.abs(event.clientX - drag.x) < 6) {
        return;
      }
      if (!drag.moved) {
        drag.moved = true;
        field.setPointerCapture(event.pointerId);
      }
      event.preventDefault();
      var step = input.integer ? Math.max(1, input.step) : input.step;
      set(index, Number((drag.from + steps * step).toFixed(6)), false);
    });
    ['pointerup', 'pointercancel'].forEach(function (type) {
      field.addEventListener(type, function () {
        drag = null;
      });
    });
  });

  resets.forEach(function (button) {
    button.addEventListener('click', function () {
      var index = Number(button.dataset.input);
      set(index, inputs[index].original, false);
      fields[index].focus();
    });
  });
  document.getElementById('live-reset-all').addEventListener('click', function () {
    inputs.forEach(function (input, index) {
      if (valueOf(index) !== input.original) {
        set(index, input.original, false);
      }
    });
    sayProblem('');
  });

  // --- the matrix after a call ---------------------------------------------

  var matrixCaption = document.getElementById('live-matrix-caption');
  var matrixCells = document.querySelectorAll('#live-matrix-table td');
  var matrixTable = document.getElementById('live-matrix-table');
  var shownMatrix = '';

  // To the digits the notes print: at most six decimals, and no more than
  // the seven digits a float carries; and 0 never signed. What lies below
  // the seventh digit of the matrix's largest element is rounding, not a
  // number: 0.
  function element(value, largest) {
    if (Math.abs(value) < largest * 1e-6) {
      return '0';
    }
    var rounded = Number(Number(value.toFixed(6)).toPrecision(7));
    return rounded === 0 ? '0' : String(rounded);
  }

  // A panel stands under the chosen call, after the line of its closing
  // parenthesis, in the source: it is seen beside the call wherever the
  // source is scrolled to. (Where the matrix and the vertex are under the
  // same line, the last chosen comes first.)
  var matrixPanel = document.getElementById('live-matrix');
  function placeUnder(button, element) {
    var walker = document.createTreeWalker(panel.querySelector('pre code'), NodeFilter.SHOW_TEXT);
    walker.currentNode = button;
    var newlines = Number(button.dataset.lines);
    var node = walker.nextNode();
    while (node) {
      var newline = -1;
      while (!button.contains(node) && newlines > 0 && (newline = node.data.indexOf('\n', newline + 1)) >= 0) {
        newlines -= 1;
        if (newlines === 0) {
          var rest = node.splitText(newline + 1);
          rest.parentNode.insertBefore(element, rest);
          return;
        }
      }
      node = walker.nextNode();
    }
  }

  // Whether GL refused the gluOrtho2D on that line, as it last ran: a box
  // with no width or no height has no matrix (GL_INVALID_VALUE), and the
  // one before it stays.
  function orthoRefused(line) {
    var at = function (position) {
      return had[keyOf(line, position)];
    };
    return at(0) === at(1) || at(2) === at(3);
  }

  // The key of a call's argument: its line and its place in the call.
  function keyOf(line, position) {
    return line * 16 + position;
  }

  // What GLU makes of a camera with no line of sight, or with its up
  // vector along it, as it last ran: GLU's normalize leaves a zero vector
  // as it is, so the matrix loses its rows, and the points go with them.
  function lookAtDegenerate(line) {
    var a = [0, 1, 2, 3, 4, 5, 6, 7, 8].map(function (position) {
      return had[keyOf(line, position)];
    });
    var forward = [a[3] - a[0], a[4] - a[1], a[5] - a[2]];
    var side = [
      forward[1] * a[8] - forward[2] * a[7],
      forward[2] * a[6] - forward[0] * a[8],
      forward[0] * a[7] - forward[1] * a[6],
    ];
    var none = function (v) {
      return v[0] === 0 && v[1] === 0 && v[2] === 0;
    };
    if (none(forward)) {
      return ' ' + words.liveLookAtNoSight;
    }
    return none(side) ? ' ' + words.liveLookAtUpAlong : '';
  }

  function showMatrix() {
    if (!selected) {
      return;
    }
    var line = Number(selected.dataset.line);
    var call = selected.dataset.call;
    var made = after[line];
    var caption;
    if (!made) {
      caption = say(words.liveMatrixNotYet, { call: call, line: line });
    } else {
      var which = [words.liveModelview, words.liveProjection][made.mode] || words.liveTexture;
      caption = say(words.liveMatrixAfter, { call: call, line: line, matrix: which, depth: made.depth });
      if (call === 'gluOrtho2D' && orthoRefused(line)) {
        caption += ' ' + words.liveOrthoRefused;
      } else if (call === 'gluLookAt') {
        caption += lookAtDegenerate(line);
      }
    }
    if (matrixCaption.innerHTML !== caption) {
      matrixCaption.innerHTML = caption; // (say gives HTML, its values escaped)
    }
    matrixTable.hidden = !made;
    if (!made) {
      return;
    }
    var text = made.matrix.join();
    if (text === shownMatrix) {
      return;
    }
    shownMatrix = text;
    var largest = Math.max.apply(null, made.matrix.map(Math.abs));
    // OpenGL keeps a matrix column by column; it is shown row by row.
    for (var row = 0; row < 4; row += 1) {
      for (var column = 0; column < 4; column += 1) {
        matrixCells[row * 4 + column].textContent = element(made.matrix[column * 4 + row], largest);
      }
    }
  }

  // A call's button opens its panel under the call, and closes the one
  // that had it; the panel is drawn anew for it.
  function openUnder(previous, button, shownPanel) {
    if (previous) {
      previous.setAttribute('aria-expanded', 'false');
    }
    button.setAttribute('aria-expanded', 'true');
    shownPanel.hidden = false;
    placeUnder(button, shownPanel);
    return button;
  }

  function select(button) {
    if (selected === button) {
      return;
    }
    selected = openUnder(selected, button, matrixPanel);
    shownMatrix = '';
    showMatrix();
  }

  // (A drawing call's button follows its vertex instead: it makes no
  // matrix to show.)
  Array.prototype.forEach.call(panel.querySelectorAll('button.call:not(.vertex)'), function (button) {
    button.addEventListener('click', function () {
      select(button);
    });
    button.addEventListener('focus', function () {
      select(button);
    });
  });

  // --- one vertex through the pipeline --------------------------------------

  var vertexPanel = document.getElementById('live-vertex');
  var vertexCaption = document.getElementById('live-vertex-caption');
  var vertexRows = document.querySelector('#live-vertex-table tbody');
  var vertexClip = document.getElementById('live-vertex-clip');
  var pointFields = ['x', 'y', 'z'].map(function (axis) {
    return document.getElementById('live-point-' + axis);
  });
  var followed = null; // the drawing call whose vertex is followed: its button
  var teapotPoint = [0, 30, 0]; // the notes' point above its middle
  var shownVertex = '';

  // Seven significant digits, a float's, in the page's language; what lies
  // below the seventh digit of the row's largest is rounding: 0.
  function figure(value, largest) {
    if (Math.abs(value) < largest * 1e-6 || value === 0) {
      return '0';
    }
    return String(Number(value.toPrecision(7))).replace('.', words.liveDecimal);
  }

  function row(values) {
    var largest = Math.max.apply(null, values.map(Math.abs));
    return values.map(function (value) {
      return figure(value, largest);
    });
  }

  function times(matrix, vector) {
    var result = [0, 0, 0, 0];
    for (var r = 0; r < 4; r += 1) {
      for (var c = 0; c < 4; c += 1) {
        result[r] += matrix[c * 4 + r] * vector[c];
      }
    }
    return result;
  }

  var identity = [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1];

  // Where a vertex lands in the window, in pixels from the lower left, as
  // it was last drawn; null where it is clipped or cannot be divided.
  function windowOf(made, object) {
    var through = stagesOf(made, object);
    return through.failed.length || !through.window ? null : through.window.slice(0, 2);
  }

  // The vertex nearest a click on the picture (x from the left, y from the
  // top, in the program's pixels), within 16 pixels, is followed.
  function pickNear(x, yFromTop, height) {
    var best = null;
    var bestDistance = 16;
    Array.prototype.forEach.call(panel.querySelectorAll('button.vertex'), function (button) {
      var made = drawn[Number(button.dataset.line)];
      var at = made && windowOf(made, objectOf(button));
      if (at) {
        var distance = Math.hypot(at[0] - x, at[1] - (height - yFromTop));
        if (distance <= bestDistance) {
          best = button;
          bestDistance = distance;
        }
      }
    });
    if (best) {
      follow(best);
    }
    return best !== null;
  }

  // A vertex as the address names it: its coordinates, with "@2" for the
  // second vertex of the source with the same ones (gableshift draws
  // (-15, 5) twice, in the body and in the roof); the teapot's point, by
  // its three coordinates.
  function vertexName(button) {
    var object = objectOf(button);
    if (button.dataset.call !== 'glVertex2f') {
      return object.map(shown).join(',');
    }
    var same = sameVertices(object[0], object[1]);
    var name = object.slice(0, 2).map(shown).join(',');
    return same.length > 1 ? name + '@' + (same.indexOf(button) + 1) : name;
  }

  // The vertex an address names (vertexName's inverse): its drawing
  // call's button and its object coordinates; null if the source draws no
  // such vertex.
  function findVertex(text) {
    var parts = text.split('@');
    var object = parts[0].split(',').map(parse);
    if (object.indexOf(null) >= 0) {
      return null;
    }
    var button = null;
    if (object.length === 2) {
      button = sameVertices(object[0], object[1])[(parts.length > 1 ? Number(parts[1]) : 1) - 1] || null;
    } else if (object.length === 3 && parts.length === 1) {
      button = panel.querySelector('button.vertex[data-call="glutWireTeapot"]');
    }
    return button && { button: button, object: object.length === 2 ? drawOf(button).object : object };
  }

  function sameVertices(x, y) {
    return Array.prototype.filter.call(panel.querySelectorAll('button.vertex'), function (button) {
      var draw = drawOf(button);
      return draw.object && draw.object[0] === x && draw.object[1] === y;
    });
  }

  function drawOf(button) {
    return sites.draws.find(function (each) {
      return each.line === Number(button.dataset.line);
    });
  }

  function objectOf(button) {
    return drawOf(button).object || teapotPoint;
  }

  // Clip planes by name ('near'), as the page says them: z ≥ −w (the near
  // plane), ...
  function planesSaid(planes) {
    return planes
      .map(function (plane) {
        return words.livePlanes[plane] || plane;
      })
      .join(words.liveListSeparator);
  }

  // A vertex through the pipeline, as the program last drew it: after
  // each modelview call that made its matrix, then eye and clip
  // coordinates, the clip planes it fails, and, where w is not 0, its NDC
  // and window coordinates (pixels from the lower left, and the depth).
  function stagesOf(made, object) {
    var vertex = object.concat([1]);
    var eye = vertex;
    var steps = made.modelview.map(function (step) {
      eye = times(step.matrix, vertex);
      return { call: step.call, line: step.line, vertex: eye };
    });
    var clip = times(made.projection, eye);
    var w = clip[3];
    var tests = {
      left: clip[0] >= -w,
      right: clip[0] <= w,
      bottom: clip[1] >= -w,
      top: clip[1] <= w,
      near: clip[2] >= -w,
      far: clip[2] <= w,
    };
    var through = {
      object: vertex,
      steps: steps,
      eye: eye,
      clip: clip,
      failed: Object.keys(tests).filter(function (plane) {
        return !tests[plane];
      }),
      ndc: null,
      window: null,
    };
    if (w !== 0) {
      var view = made.viewport;
      through.ndc = [clip[0] / w, clip[1] / w, clip[2] / w];
      through.window = [
        view[0] + ((through.ndc[0] + 1) / 2) * view[2],
        view[1] + ((through.ndc[1] + 1) / 2) * view[3],
        (through.ndc[2] + 1) / 2,
      ];
    }
    return through;
  }

  function showVertex() {
    if (!followed) {
      return;
    }
    var line = Number(followed.dataset.line);
    var object = objectOf(followed);
    var made = drawn[line];
    var objectText = row(object).join(words.liveListSeparator);
    var captionWords = followed.dataset.call === 'glVertex2f' ? words.liveVertexCaption : words.livePointCaption;
    var caption = made
      ? say(captionWords, { object: objectText, line: line })
      : say(words.liveVertexNotYet, { line: line });
    var rows = [];
    var clipText = '';
    if (made) {
      var through = stagesOf(made, object);
      rows.push([words.liveStageObject].concat(row(through.object)));
      through.steps.forEach(function (step) {
        rows.push([say(words.liveStageAfter, { call: step.call, line: step.line })].concat(row(step.vertex)));
      });
      rows.push([words.liveStageEye].concat(row(through.eye)));
      rows.push([words.liveStageClip].concat(row(through.clip)));
      clipText = through.failed.length
        ? say(words.liveOutside, {
            planes: planesSaid(through.failed),
          })
        : words.liveInside;
      if (through.ndc) {
        rows.push([words.liveStageNdc].concat(row(through.ndc), ['']));
        rows.push([words.liveStageWindow].concat(row(through.window), ['']));
      } else {
        clipText += ' ' + words.liveNoDivide;
      }
    }
    var text = caption + JSON.stringify(rows) + clipText;
    if (text === shownVertex) {
      return;
    }
    shownVertex = text;
    vertexCaption.innerHTML = caption; // (say gives HTML, its values escaped)
    vertexClip.innerHTML = clipText;
    vertexRows.textContent = '';
    rows.forEach(function (cells) {
      var tr = document.createElement('tr');
      cells.forEach(function (cell, index) {
        var td = document.createElement(index === 0 ? 'th' : 'td');
        if (index === 0) {
          td.scope = 'row';
        }
        td.textContent = cell;
        tr.appendChild(td);
      });
      vertexRows.appendChild(tr);
    });
  }

  function follow(button) {
    if (followed === button) {
      return;
    }
    followed = openUnder(followed, button, vertexPanel);
    document.getElementById('live-point').hidden = followed.dataset.call === 'glVertex2f';
    shownVertex = '';
    showVertex();
    saveInAddress();
  }

  Array.prototype.forEach.call(panel.querySelectorAll('button.vertex'), function (button) {
    button.addEventListener('click', function () {
      follow(button);
    });
    button.addEventListener('focus', function () {
      follow(button);
    });
  });
  pointFields.forEach(function (field, axis) {
    field.addEventListener('input', function () {
      var value = parse(field.value);
      field.toggleAttribute('aria-invalid', value === null);
      if (value !== null) {
        teapotPoint[axis] = value;
        shownVertex = '';
        showVertex();
        saveInAddress();
      }
    });
  });

  // --- what the program had -------------------------------------------------

  // The values the program had, shown once the calls of the frame, or of
  // the reshape, that made them are over. An input whose call the program
  // has made says so (data-called), for the tests: one that never does is
  // not where the program passes its arguments.
  var showing = false;
  function showValues() {
    showing = false;
    fields.forEach(function (field, index) {
      var heard = inputs[index].keys.some(function (key) {
        return Object.prototype.hasOwnProperty.call(had, key);
      });
      if (heard && !field.dataset.called) {
        field.dataset.called = 'true';
      }
    });
    Array.prototype.forEach.call(outputs, function (output) {
      var key = sites.values[Number(output.dataset.value)].key;
      var text = Object.prototype.hasOwnProperty.call(had, key) ? '= ' + shown(had[key]) : '';
      if (output.textContent !== text) {
        output.textContent = text;
      }
    });
    showMatrix();
    showVertex();
  }

  function showSoon() {
    if (!showing) {
      showing = true;
      Promise.resolve().then(showValues);
    }
  }

  // The numbers the address gives, and the vertex to follow, before the
  // program starts; anything in it the page cannot use, it names.
  var unknown = [];
  new URLSearchParams(window.location.search).forEach(function (text, name) {
    if (name === 'vertex') {
      var found = findVertex(text);
      if (found && found.button.dataset.call === 'glutWireTeapot') {
        teapotPoint = found.object;
        pointFields.forEach(function (field, axis) {
          field.value = shown(found.object[axis]);
        });
      }
      if (found) {
        follow(found.button);
      } else {
        unknown.push(name + '=' + text);
      }
      return;
    }
    if (name === 'exercise') {
      return; // (the exercise's own script reads it)
    }
    var index = inputs.findIndex(function (input) {
      return input.name === name;
    });
    var value = parse(text);
    if (index < 0 || value === null) {
      unknown.push(name + '=' + text);
      return;
    }
    set(index, value, false);
  });
  if (unknown.length) {
    sayProblem(say(words.liveAddressUnknown, { given: unknown.join(', ') }));
  }

  // --- what the program draws ----------------------------------------------

  // The picture as last drawn: its primitives, each { mode, points (eye
  // coordinates, three numbers a vertex), projection, viewport, color }.
  // A clear starts the next; it is told once the program's callback that
  // drew it has returned.
  var picture = [];
  var drawing = null;
  var sceneListeners = [];
  var telling = false;
  // Whether the picture was drawn after the reader's last change (changes
  // counts them): a check made before the next frame would see the
  // numbers before it.
  var drawingAfter = 0;
  var pictureAfter = 0;
  function tellPicture() {
    telling = false;
    if (drawing) {
      picture = drawing;
      pictureAfter = drawingAfter;
    }
    // (The next primitives start a picture of their own, cleared or not.)
    drawing = null;
    sceneListeners.forEach(function (listener) {
      listener(picture);
    });
  }
  function tellSoon() {
    if (!telling) {
      telling = true;
      Promise.resolve().then(tellPicture);
    }
  }
  var sceneTaker = {
    clear: function () {
      drawing = [];
      drawingAfter = changes;
      tellSoon();
    },
    primitive: function (mode, points, projection, viewport, color) {
      if (!drawing) {
        drawing = [];
        drawingAfter = changes;
      }
      drawing.push({
        mode: mode,
        points: points,
        projection: projection,
        viewport: Array.prototype.slice.call(viewport),
        color: color,
      });
      tellSoon();
    },
  };

  // A picture's lines, each cut where it leaves the view volume, as the
  // clipper cuts it: every edge GL draws (or, for a filled primitive, its
  // outline), from a to b in eye coordinates, with the part inside as
  // parameters from (0 at a) to (1 at b), the planes that cut it, and
  // where its inside part lands in the window. Also, for the whole
  // picture: the planes that cut anything, the share of its length
  // outside, and the window's bounds of what is inside.
  var clipPlanes = ['left', 'right', 'bottom', 'top', 'near', 'far'];

  // (Points, and strips and fans of triangles, neither program draws;
  // the browser's GL emulation has no GL_POLYGON.)
  function edgesOf(primitive) {
    var p = [];
    for (var i = 0; i + 2 < primitive.points.length; i += 3) {
      p.push(primitive.points.slice(i, i + 3));
    }
    var edges = [];
    var mode = primitive.mode;
    var n;
    if (mode === 1) {
      // GL_LINES
      for (n = 0; n + 1 < p.length; n += 2) edges.push([p[n], p[n + 1]]);
    } else if (mode === 2 || mode === 3) {
      // GL_LINE_LOOP, GL_LINE_STRIP
      for (n = 0; n + 1 < p.length; n += 1) edges.push([p[n], p[n + 1]]);
      if (mode === 2 && p.length > 2) edges.push([p[p.length - 1], p[0]]);
    } else if (mode === 4 || mode === 7) {
      // GL_TRIANGLES, GL_QUADS
      var side = mode === 4 ? 3 : 4;
      for (n = 0; n + side <= p.length; n += side) {
        for (var k = 0; k < side; k += 1) edges.push([p[n + k], p[n + ((k + 1) % side)]]);
      }
    }
    return edges;
  }

  // How far inside each clip plane a point in clip coordinates is: at
  // least 0 inside (-w <= x <= w, and so on).
  function margins(c) {
    return [c[3] + c[0], c[3] - c[0], c[3] + c[1], c[3] - c[1], c[3] + c[2], c[3] - c[2]];
  }

  function clipPicture(primitives) {
    var pieces = [];
    var cutBy = {};
    var length = 0;
    var outside = 0;
    var count = 0;
    var outsideCount = 0;
    var bounds = { left: Infinity, right: -Infinity, bottom: Infinity, top: -Infinity };
    primitives.forEach(function (primitive) {
      var projection = primitive.projection;
      var view = primitive.viewport;
      edgesOf(primitive).forEach(function (edge) {
        var a = edge[0];
        var b = edge[1];
        var ca = times(projection, a.concat([1]));
        var cb = times(projection, b.concat([1]));
        var ma = margins(ca);
        var mb = margins(cb);
        // The plane that cuts each end off, or that leaves nothing: only
        // those cut, not every plane an end lies beyond (an end beyond two
        // planes is cut off by the one met last).
        var from = 0;
        var to = 1;
        var fromPlane = null;
        var toPlane = null;
        var rejectedBy = null;
        // (What lies on a plane, to a float's rounding, is inside.)
        var slack = 1e-6 * Math.max(Math.abs(ca[3]), Math.abs(cb[3]));
        for (var i = 0; i < 6 && !rejectedBy; i += 1) {
          if (ma[i] < -slack && mb[i] < -slack) {
            rejectedBy = clipPlanes[i];
          } else if (ma[i] < -slack) {
            var enters = ma[i] / (ma[i] - mb[i]);
            if (enters > from) {
              from = enters;
              fromPlane = clipPlanes[i];
            }
          } else if (mb[i] < -slack) {
            var leaves = ma[i] / (ma[i] - mb[i]);
            if (leaves < to) {
              to = leaves;
              toPlane = clipPlanes[i];
            }
          }
        }
        if (rejectedBy) {
          from = 1;
          to = 0;
        }
        var planes = rejectedBy ? [rejectedBy] : [fromPlane, toPlane].filter(Boolean);
        planes.forEach(function (plane) {
          cutBy[plane] = true;
        });
        var d = [b[0] - a[0], b[1] - a[1], b[2] - a[2]];
        var whole = Math.sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        length += whole;
        outside += whole * (1 - Math.max(0, to - from));
        count += 1;
        outsideCount += 1 - Math.max(0, to - from);
        if (to > from) {
          [from, to].forEach(function (t) {
            var c = [0, 1, 2, 3].map(function (j) {
              return ca[j] + (cb[j] - ca[j]) * t;
            });
            var x = view[0] + ((c[0] / c[3] + 1) / 2) * view[2];
            var y = view[1] + ((c[1] / c[3] + 1) / 2) * view[3];
            bounds.left = Math.min(bounds.left, x);
            bounds.right = Math.max(bounds.right, x);
            bounds.bottom = Math.min(bounds.bottom, y);
            bounds.top = Math.max(bounds.top, y);
          });
        }
        pieces.push({ a: a, b: b, from: from, to: to, cutBy: planes });
      });
    });
    return {
      pieces: pieces,
      cutBy: clipPlanes.filter(function (plane) {
        return cutBy[plane];
      }),
      // (By length; where every line has shrunk to a point, as under a
      // camera that takes every point to the eye, by count.)
      outsideShare: length ? outside / length : count ? outsideCount / count : 0,
      bounds: bounds,
      viewport: primitives.length ? primitives[primitives.length - 1].viewport : null,
    };
  }

  // The numbers a reader knows the volume by, from the projection matrix:
  // a perspective one (its last row 0, 0, −1, 0) by its angles and planes,
  // an orthographic one by its six bounds. Distances are in front of the
  // camera, so the near and far planes are at z = −near and z = −far.
  function volumeOf(m) {
    if (m[11] === -1 && m[15] === 0) {
      return {
        perspective: true,
        fovy: (2 * Math.atan(1 / m[5]) * 180) / Math.PI,
        fovx: (2 * Math.atan(1 / m[0]) * 180) / Math.PI,
        near: m[14] / (m[10] - 1),
        far: m[14] / (m[10] + 1),
      };
    }
    return {
      perspective: false,
      left: (-1 - m[12]) / m[0],
      right: (1 - m[12]) / m[0],
      bottom: (-1 - m[13]) / m[5],
      top: (1 - m[13]) / m[5],
      near: (m[14] + 1) / m[10],
      far: (m[14] - 1) / m[10],
    };
  }

  window.liveSource = {
    argument: function (line, position, value) {
      var key = keyOf(line, position);
      var answer = value;
      if (Object.prototype.hasOwnProperty.call(chosen, key)) {
        answer = chosen[key];
      } else if (Object.prototype.hasOwnProperty.call(factors, key)) {
        answer = value * factors[key];
        if (whole[key]) {
          answer = Math.round(answer);
        }
      }
      had[key] = answer;
      showSoon();
      return answer;
    },
    after: function (line, mode, matrix, depth) {
      var made = { mode: mode, matrix: Array.prototype.slice.call(matrix), depth: depth };
      after[line] = made;
      if (mode < 2) {
        var step = { call: callAt[line], line: line, matrix: made.matrix };
        current[mode] = made.matrix;
        if (step.call === 'glLoadIdentity') {
          lineage[mode] = [step];
        } else if (step.call === 'glPushMatrix') {
          // (A push onto a full stack is refused: the depth says so.)
          if (depth - 1 > kept[mode].length) {
            kept[mode].push(lineage[mode]);
            lineage[mode] = lineage[mode].concat([step]);
          }
        } else if (step.call === 'glPopMatrix') {
          // The matrix as it was before the push, made by the same calls.
          // (A pop of the last matrix is refused: the depth says so.)
          if (depth - 1 < kept[mode].length) {
            lineage[mode] = kept[mode].pop();
          }
        } else if (step.call !== 'glMatrixMode') {
          lineage[mode] = lineage[mode].concat([step]);
        }
      }
      showSoon();
    },
    draw: function (line, viewport) {
      drawn[line] = {
        modelview: lineage[0],
        projection: current[1] || identity,
        viewport: Array.prototype.slice.call(viewport),
      };
      showSoon();
    },
    pick: pickNear,
    onChange: function (listener) {
      listeners.push(listener);
    },
    // The vertex an address names, through the pipeline as it was last
    // drawn; null where the source draws none such, or not yet.
    vertex: function (name) {
      var found = findVertex(name);
      var made = found && drawn[Number(found.button.dataset.line)];
      return made ? stagesOf(made, found.object) : null;
    },
    // The vertex followed, the same way; null where none is.
    followed: function () {
      var made = followed && drawn[Number(followed.dataset.line)];
      return made ? stagesOf(made, objectOf(followed)) : null;
    },
    // The value the program last had for a named argument (or, for a
    // named constant, at the first argument it feeds that has been
    // called); undefined before any such call is made.
    heard: function (name) {
      var input = inputs.find(function (each) {
        return each.name === name;
      });
      var key =
        input &&
        input.keys.find(function (each) {
          return Object.prototype.hasOwnProperty.call(had, each);
        });
      return key === undefined ? undefined : had[key];
    },
    // The matrix after the nth call (from 1) of that name, as last made:
    // { mode, matrix, depth }; undefined before it is made.
    matrixAfter: function (call, nth) {
      var matrix = sites.matrices.filter(function (each) {
        return each.call === call;
      })[(nth || 1) - 1];
      return matrix && after[matrix.line];
    },
    clip: clipPicture,
    volume: volumeOf,
    planesSaid: planesSaid,
    // Whether the picture was drawn after the reader's last change.
    settled: function () {
      return pictureAfter === changes;
    },
    // What the program draws, picture by picture: the listener hears each
    // picture's primitives once it is drawn. The program keeps nothing for
    // the page until one listens; then it draws once more at once.
    watchScene: function (listener) {
      sceneListeners.push(listener);
      if (window.Module && !window.Module.liveScene) {
        window.Module.liveScene = sceneTaker;
        listeners.forEach(function (each) {
          each();
        });
      }
      if (picture.length) {
        listener(picture);
      }
    },
  };
})();
