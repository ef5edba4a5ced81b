// The scene seen from outside: the program's camera, its view volume
// (a frustum for a perspective projection, a box for an orthographic one)
// with its near and far planes, and what the program draws, each line cut
// where it leaves the volume, the part outside dashed in red, as the
// clipper would cut it. The learner's own camera goes round it and nearer.
//
// Everything is in the program's eye coordinates, where its camera is at
// the origin looking down −z: the picture is the very vertices the program
// gave GL, times its modelview matrix (web/toolkit/live-arguments.js takes
// them), and the volume is the cube of normalized device coordinates
// taken back through its projection.
//
// The page loads this only when the reader opens the view, and starts it
// with the live source's `live`.
import { formatNumber } from './numbers.js';
import { say } from './phrases.js';
import { clipPicture, volumeCorners, volumeOf } from './pipeline.js';

export function startOutsideView(live) {
  var canvas = document.getElementById('outside-canvas');
  var description = document.getElementById('outside-description');
  var words = JSON.parse(document.getElementById('words').textContent);

  var colors = {
    volume: '#1f5fbf',
    nearFill: 'rgba(31, 95, 191, 0.16)',
    inside: '#222222',
    outside: '#c8102e',
    ray: '#d86a00',
    camera: '#000000',
  };

  var picture = [];
  // The learner's camera, going round: it looks at target from distance
  // away, turned yaw about the eye's y axis and raised by pitch, both in
  // radians.
  var orbit = null;
  var fieldOfView = (40 * Math.PI) / 180;

  function along(a, b, t) {
    return [a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t];
  }

  // --- the learner's camera -------------------------------------------------

  function subtract(a, b) {
    return [a[0] - b[0], a[1] - b[1], a[2] - b[2]];
  }
  function dot(a, b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  }
  function unit(a) {
    var length = Math.sqrt(dot(a, a)) || 1;
    return [a[0] / length, a[1] / length, a[2] / length];
  }
  function crossProduct(a, b) {
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]];
  }

  // Looking at the points given (the caller leaves out the far plane) from
  // the side, a little above and behind the program's camera, from far
  // enough to see them all.
  function fit(points) {
    var low = [Infinity, Infinity, Infinity];
    var high = [-Infinity, -Infinity, -Infinity];
    points.forEach(function (p) {
      for (var i = 0; i < 3; i += 1) {
        low[i] = Math.min(low[i], p[i]);
        high[i] = Math.max(high[i], p[i]);
      }
    });
    if (!isFinite(low[0])) {
      low = [-1, -1, -1];
      high = [1, 1, 1];
    }
    var target = [(low[0] + high[0]) / 2, (low[1] + high[1]) / 2, (low[2] + high[2]) / 2];
    var radius = Math.max(Math.sqrt(dot(subtract(high, target), subtract(high, target))), 1e-3);
    return { target: target, yaw: 0.9, pitch: 0.35, distance: (radius / Math.sin(fieldOfView / 2)) * 1.05 };
  }

  function cameraOf() {
    var c = Math.cos(orbit.pitch);
    var eye = [
      orbit.target[0] + orbit.distance * c * Math.sin(orbit.yaw),
      orbit.target[1] + orbit.distance * Math.sin(orbit.pitch),
      orbit.target[2] + orbit.distance * c * Math.cos(orbit.yaw),
    ];
    var forward = unit(subtract(orbit.target, eye));
    var right = unit(crossProduct(forward, [0, 1, 0]));
    return { eye: eye, forward: forward, right: right, up: crossProduct(right, forward) };
  }

  // A point of the program's eye coordinates on the canvas, in CSS pixels
  // from its upper left, with its depth before the learner's camera.
  function project(camera, p) {
    var d = subtract(p, camera.eye);
    var depth = dot(d, camera.forward);
    var half = canvas.clientHeight / 2;
    var scale = half / Math.tan(fieldOfView / 2) / depth;
    return [canvas.clientWidth / 2 + dot(d, camera.right) * scale, half - dot(d, camera.up) * scale, depth];
  }

  // --- drawing --------------------------------------------------------------

  function drawLine(context, camera, a, b) {
    var near = orbit.distance * 1e-3;
    var pa = project(camera, a);
    var pb = project(camera, b);
    if (pa[2] < near && pb[2] < near) {
      return;
    }
    if (pa[2] < near) {
      pa = project(camera, along(a, b, (near - pa[2]) / (pb[2] - pa[2])));
    } else if (pb[2] < near) {
      pb = project(camera, along(b, a, (near - pb[2]) / (pa[2] - pb[2])));
    }
    context.moveTo(pa[0], pa[1]);
    context.lineTo(pb[0], pb[1]);
  }

  function stroke(context, color, width, dash, lines) {
    context.beginPath();
    context.strokeStyle = color;
    context.lineWidth = width;
    context.setLineDash(dash);
    lines();
    context.stroke();
  }

  var last = null; // what was drawn last, for the description and the tests

  function draw() {
    var width = canvas.clientWidth;
    var height = canvas.clientHeight;
    var ratio = window.devicePixelRatio || 1;
    if (canvas.width !== Math.round(width * ratio) || canvas.height !== Math.round(height * ratio)) {
      canvas.width = Math.round(width * ratio);
      canvas.height = Math.round(height * ratio);
    }
    var context = canvas.getContext('2d');
    context.setTransform(ratio, 0, 0, ratio, 0, 0);
    context.fillStyle = '#ffffff';
    context.fillRect(0, 0, width, height);
    var projection = picture.length ? picture[picture.length - 1].projection : null;
    var box = projection && volumeCorners(projection);
    var clipped = clipPicture(picture);
    var pieces = clipped.pieces;
    if (!orbit) {
      if (!pieces.length) {
        // (Nothing drawn yet to see from outside: the first picture sets
        // the view.)
        last = { volume: null, corners: null, drawn: false, outsideShare: 0, cutBy: [], followed: null };
        describe();
        return;
      }
      var all = box ? box.slice(0, 4) : [];
      pieces.forEach(function (piece) {
        all.push(piece.a, piece.b);
      });
      all.push([0, 0, 0]);
      orbit = fit(all);
    }
    var camera = cameraOf();

    // The scene, each line cut where it leaves the volume.
    stroke(context, colors.outside, 1.5, [5, 4], function () {
      pieces.forEach(function (piece) {
        if (piece.to <= piece.from) {
          drawLine(context, camera, piece.a, piece.b);
          return;
        }
        if (piece.from > 0) drawLine(context, camera, piece.a, along(piece.a, piece.b, piece.from));
        if (piece.to < 1) drawLine(context, camera, along(piece.a, piece.b, piece.to), piece.b);
      });
    });
    stroke(context, colors.inside, 1, [], function () {
      pieces.forEach(function (piece) {
        if (piece.to > piece.from) {
          drawLine(context, camera, along(piece.a, piece.b, piece.from), along(piece.a, piece.b, piece.to));
        }
      });
    });

    // The volume: its near plane filled, its twelve edges.
    if (box) {
      // (Shaded only while the whole plane is in front of this camera: a
      // corner behind it would turn the shape inside out. Its edges are
      // cut as every line is.)
      var nearCorners = box.slice(0, 4).map(function (corner) {
        return project(camera, corner);
      });
      if (
        nearCorners.every(function (p) {
          return p[2] > orbit.distance * 1e-3;
        })
      ) {
        context.beginPath();
        context.fillStyle = colors.nearFill;
        nearCorners.forEach(function (p, i) {
          if (i === 0) context.moveTo(p[0], p[1]);
          else context.lineTo(p[0], p[1]);
        });
        context.closePath();
        context.fill();
      }
      stroke(context, colors.volume, 2, [], function () {
        for (var i = 0; i < 4; i += 1) {
          drawLine(context, camera, box[i], box[(i + 1) % 4]);
          drawLine(context, camera, box[4 + i], box[4 + ((i + 1) % 4)]);
          drawLine(context, camera, box[i], box[4 + i]);
        }
      });
      context.fillStyle = colors.volume;
      context.font = '13px sans-serif';
      [
        [box[3], words.outsideNear],
        [box[6], words.outsideFar],
      ].forEach(function (label) {
        var p = project(camera, label[0]);
        if (p[2] > 0) context.fillText(label[1], p[0] + 4, p[1] - 4);
      });
    }

    // The program's camera, at the origin of its eye coordinates.
    var origin = project(camera, [0, 0, 0]);
    if (origin[2] > 0) {
      context.fillStyle = colors.camera;
      context.beginPath();
      context.arc(origin[0], origin[1], 4, 0, 2 * Math.PI);
      context.fill();
      context.font = '13px sans-serif';
      context.fillText(words.outsideCamera, origin[0] + 6, origin[1] + 14);
    }

    // The followed vertex, and the ray that takes it to the window: from
    // the camera through it for a perspective camera, straight along −z
    // for an orthographic one, to the far plane.
    var followed = live.followed();
    var volume = projection && volumeOf(projection);
    if (followed && volume && followed.eye[3] !== 0) {
      var at = followed.eye.slice(0, 3).map(function (each) {
        return each / followed.eye[3];
      });
      var start = volume.perspective ? [0, 0, 0] : [at[0], at[1], -volume.near];
      var end = volume.perspective
        ? at.map(function (each) {
            return (each * volume.far) / Math.max(-at[2], 1e-9);
          })
        : [at[0], at[1], -volume.far];
      if (volume.perspective && at[2] >= 0) end = at;
      stroke(context, colors.ray, 2, [], function () {
        drawLine(context, camera, start, end);
      });
      var dotAt = project(camera, at);
      if (dotAt[2] > 0) {
        context.fillStyle = colors.ray;
        context.beginPath();
        context.arc(dotAt[0], dotAt[1], 4, 0, 2 * Math.PI);
        context.fill();
      }
    }

    last = {
      camera: camera,
      volume: volume,
      corners: box,
      drawn: pieces.length > 0,
      outsideShare: clipped.outsideShare,
      cutBy: clipped.cutBy,
      followed: followed,
    };
    describe();
  }

  // --- in words -------------------------------------------------------------

  // Four digits are enough to read a view by; nothing but 0 is written 0.
  function number(value) {
    return formatNumber(value, { single: false, digits: 4, decimal: words.liveDecimal, minus: '−' });
  }

  function describe() {
    var parts = [];
    var volume = last.volume;
    if (!last.drawn) {
      parts.push(words.outsideNothingYet);
    } else if (!last.corners) {
      var farBehind = volume && volume.perspective && volume.near > 0 && volume.far <= 0;
      parts.push(farBehind ? words.outsideNoVolumeFar : words.outsideNoVolume);
    } else {
      parts.push(
        volume.perspective
          ? say(words.outsideFrustum, {
              fovy: number(volume.fovy),
              fovx: number(volume.fovx),
              near: number(volume.near),
              far: number(volume.far),
            }) + (volume.far < volume.near ? ' ' + words.outsideReversed : '')
          : say(words.outsideBox, {
              left: number(volume.left),
              right: number(volume.right),
              bottom: number(volume.bottom),
              top: number(volume.top),
              // (In eye coordinates: the planes are at z = -near, -far.)
              nearZ: number(-volume.near),
              farZ: number(-volume.far),
            })
      );
      parts.push(
        last.cutBy.length
          ? say(words.outsideSomeOutside, {
              share: number(Math.max(0.1, Math.round(last.outsideShare * 1000) / 10)),
              planes: live.planesSaid(last.cutBy),
            })
          : words.outsideAllInside
      );
    }
    if (last.followed) {
      var eye = last.followed.eye.slice(0, 3).map(number).join(words.liveListSeparator);
      parts.push(
        last.followed.failed.length
          ? say(words.outsideVertexOutside, {
              eye: eye,
              planes: live.planesSaid(last.followed.failed),
            })
          : say(words.outsideVertexInside, { eye: eye })
      );
    }
    var text = parts.join(' ');
    if (description.innerHTML !== text) {
      description.innerHTML = text; // (say gives HTML, its values escaped)
    }
  }

  // --- going round ----------------------------------------------------------

  var drawPending = false;
  // Drawn only while the view is open: the program draws on regardless.
  var details = document.getElementById('outside');
  details.addEventListener('toggle', function () {
    drawSoon();
  });
  function drawSoon() {
    if (!drawPending && details.open) {
      drawPending = true;
      window.requestAnimationFrame(function () {
        drawPending = false;
        draw();
      });
    }
  }

  function turn(yaw, pitch) {
    orbit.yaw += yaw;
    orbit.pitch = Math.max(-1.5, Math.min(1.5, orbit.pitch + pitch));
    drawSoon();
  }

  function zoom(factor) {
    orbit.distance = Math.max(1e-3, orbit.distance * factor);
    drawSoon();
  }

  var pointers = {};
  var spread = 0;
  function pointerSpread() {
    var at = Object.keys(pointers).map(function (id) {
      return pointers[id];
    });
    return at.length === 2 ? Math.hypot(at[0][0] - at[1][0], at[0][1] - at[1][1]) : 0;
  }
  canvas.addEventListener('pointerdown', function (event) {
    canvas.setPointerCapture(event.pointerId);
    pointers[event.pointerId] = [event.clientX, event.clientY];
    spread = pointerSpread();
    event.preventDefault();
  });
  canvas.addEventListener('pointermove', function (event) {
    var was = pointers[event.pointerId];
    if (!was || !orbit) {
      return;
    }
    pointers[event.pointerId] = [event.clientX, event.clientY];
    var now = pointerSpread();
    if (now && spread) {
      zoom(spread / now);
      spread = now;
    } else if (!now) {
      turn(-(event.clientX - was[0]) * 0.01, (event.clientY - was[1]) * 0.01);
    }
  });
  ['pointerup', 'pointercancel'].forEach(function (type) {
    canvas.addEventListener(type, function (event) {
      delete pointers[event.pointerId];
      spread = pointerSpread();
    });
  });
  canvas.addEventListener(
    'wheel',
    function (event) {
      if (orbit) {
        event.preventDefault();
        zoom(Math.exp(Math.max(-1, Math.min(1, event.deltaY / 300))));
      }
    },
    { passive: false }
  );
  canvas.addEventListener('keydown', function (event) {
    if (!orbit || event.altKey || event.ctrlKey || event.metaKey) {
      return;
    }
    var step = Math.PI / 36;
    var keys = {
      ArrowLeft: function () {
        turn(step, 0);
      },
      ArrowRight: function () {
        turn(-step, 0);
      },
      ArrowUp: function () {
        turn(0, step);
      },
      ArrowDown: function () {
        turn(0, -step);
      },
      '+': function () {
        zoom(1 / 1.1);
      },
      '=': function () {
        zoom(1 / 1.1);
      },
      '-': function () {
        zoom(1.1);
      },
      0: reset,
      Home: reset,
    };
    if (keys[event.key]) {
      event.preventDefault();
      keys[event.key]();
    }
  });

  function reset() {
    orbit = null;
    drawSoon();
  }
  document.getElementById('outside-reset').addEventListener('click', reset);
  window.addEventListener('resize', drawSoon);

  live.watchScene(function (drawn) {
    picture = drawn;
    drawSoon();
  });
  live.onChange(drawSoon);
  // A vertex chosen, or a point typed, in the live source: its ray.
  ['click', 'input', 'focusin'].forEach(function (type) {
    document.addEventListener(type, drawSoon);
  });
  canvas.hidden = false;
  drawSoon();

  // For the tests: where a point of the program's eye coordinates falls on
  // the canvas as last drawn, and what was drawn.
  window.outsideView = {
    project: function (p) {
      return last && last.camera ? project(last.camera, p) : null;
    },
    last: function () {
      return last;
    },
  };
}
