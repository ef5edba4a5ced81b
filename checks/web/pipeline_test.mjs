// The pipeline's arithmetic and the page's numbers, in Node with no
// browser (web/pages/scripts/pipeline.js and numbers.js): each against
// numbers worked apart from the code, by hand or from the formulas in
// the OpenGL and GLU manuals, degenerate inputs included.
//
//     node --test checks/web/pipeline_test.mjs
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';

import * as pipeline from '../../web/pages/scripts/pipeline.js';
import { asUnsigned, formatNumber, isTinyBeside, parseNumber } from '../../web/pages/scripts/numbers.js';

const f = Math.fround;

// Element (row, column) of a matrix stored column by column.
const at = (m, row, column) => m[column * 4 + row];

// Within a float's step of each wanted number (a float has 24 bits: a
// relative 2⁻²³, and an absolute floor for numbers near 0).
function close(seen, wanted, where, floor = 1e-6) {
  assert.equal(seen.length, wanted.length, `${where}: ${seen.length} numbers, wanted ${wanted.length}`);
  wanted.forEach((value, i) => {
    const allowed = Math.max(Math.abs(value) * 2 ** -22, floor);
    assert.ok(
      Math.abs(seen[i] - value) <= allowed,
      `${where}, number ${i}: wanted ${value} (give or take ${allowed}), saw ${seen[i]}`
    );
  });
}

describe('the matrix each call makes', () => {
  it('gluPerspective: cot(fovy/2) over the aspect, and the depths, rounded to floats as GL keeps them', () => {
    // cot 22.5° = 1 + √2; -(far + near)/(far - near) = -101/99; -2 far near/(far - near) = -200/99.
    const m = pipeline.perspective(45, 1, 1, 100);
    assert.equal(at(m, 0, 0), f(1 + Math.SQRT2));
    assert.equal(at(m, 1, 1), f(1 + Math.SQRT2));
    assert.equal(at(m, 2, 2), f(-101 / 99));
    assert.equal(at(m, 2, 3), f(-200 / 99));
    assert.equal(at(m, 3, 2), -1);
    assert.equal(at(m, 3, 3), 0);
    // cot 30° = √3, over an aspect of 2; depths from 1 to 3: -4/2 and -6/2.
    const wide = pipeline.perspective(60, 2, 1, 3);
    assert.equal(at(wide, 0, 0), f(Math.sqrt(3) / 2));
    assert.equal(at(wide, 2, 2), -2);
    assert.equal(at(wide, 2, 3), -3);
  });

  it('glRotatef: counterclockwise about the axis, of any length, and none about an axis of no length', () => {
    const quarter = pipeline.rotation(90, 0, 0, 1);
    close(pipeline.transform(quarter, [1, 0, 0, 1]), [0, 1, 0, 1], 'x turned 90° about z');
    close(pipeline.transform(quarter, [0, 1, 0, 1]), [-1, 0, 0, 1], 'y turned 90° about z');
    close(pipeline.transform(pipeline.rotation(90, 1, 0, 0), [0, 1, 0, 1]), [0, 0, 1, 1], 'y turned 90° about x');
    close(pipeline.transform(pipeline.rotation(90, 0, 1, 0), [0, 0, 1, 1]), [1, 0, 0, 1], 'z turned 90° about y');
    // A third of a turn about (1, 1, 1) takes x to y, y to z and z to x.
    const third = pipeline.rotation(120, 1, 1, 1);
    close(pipeline.transform(third, [1, 0, 0, 1]), [0, 1, 0, 1], 'x turned 120° about (1, 1, 1)');
    close(pipeline.transform(third, [0, 0, 1, 1]), [1, 0, 0, 1], 'z turned 120° about (1, 1, 1)');
    close(pipeline.transform(third, [0, 1, 0, 1]), [0, 0, 1, 1], 'y turned 120° about (1, 1, 1)');
    assert.deepEqual(pipeline.rotation(30, 0, 0, 2), pipeline.rotation(30, 0, 0, 1), 'the axis is normalized');
    assert.equal(pipeline.rotation(90, 0, 0, 0), null);
    // cos 90° is a double's rounding above 0, and GL keeps it: not 0.
    assert.equal(at(quarter, 0, 0), f(Math.cos(Math.PI / 2)));
    assert.notEqual(at(quarter, 0, 0), 0);
  });

  it('gluOrtho2D: the box onto the cube from -1 to 1, and none for a box with no width or height', () => {
    const m = pipeline.ortho2D(0, 450, 0, 300);
    close(pipeline.transform(m, [225, 150, 0, 1]), [0, 0, 0, 1], 'the middle of the box');
    close(pipeline.transform(m, [450, 0, 0, 1]), [1, -1, 0, 1], 'its lower right corner');
    assert.equal(pipeline.ortho2D(5, 5, 0, 1), null);
    assert.equal(pipeline.ortho2D(0, 1, 2, 2), null);
    assert.equal(pipeline.ortho(0, 1, 0, 1, 3, 3), null);
  });

  it('gluLookAt: the eye to the origin, looking down -z with up up', () => {
    assert.deepEqual(pipeline.lookAt([0, 0, 5], [0, 0, 0], [0, 1, 0]), pipeline.translation(0, 0, -5));
    // spinwire's camera: the eye at (0, 60, 150), √(60² + 150²) = √26100 from the origin.
    const m = pipeline.lookAt([0, 60, 150], [0, 0, 0], [0, 1, 0]);
    close(pipeline.transform(m, [0, 60, 150, 1]), [0, 0, 0, 1], 'the eye', 1e-4);
    close(pipeline.transform(m, [0, 0, 0, 1]), [0, 0, -Math.sqrt(26100), 1], 'the centre', 1e-4);
    const camera = pipeline.cameraOf(m);
    assert.ok(camera.rotation);
    close(camera.position, [0, 60, 150], 'the eye found back', 1e-3);
    close(camera.direction, [0, -60 / Math.sqrt(26100), -150 / Math.sqrt(26100)], 'the line of sight');
    // Up in the picture: the world's y made square to the line of sight,
    // (0, 150, −60) / √26100.
    close(camera.up, [0, 150 / Math.sqrt(26100), -60 / Math.sqrt(26100)], 'up');
    // Looking straight down with −z as up: the window's up is the world's −z.
    close(pipeline.cameraOf(pipeline.lookAt([0, 160, 0], [0, 0, 0], [0, 0, -1])).up, [0, 0, -1], 'up from above');
  });

  it('gluLookAt with no line of sight, or up along it: the rows GLU cannot make are 0', () => {
    const upAlong = pipeline.lookAt([0, 0, 5], [0, 0, 0], [0, 0, 1]);
    assert.deepEqual([at(upAlong, 0, 0), at(upAlong, 0, 1), at(upAlong, 0, 2)], [0, 0, 0]);
    assert.deepEqual([at(upAlong, 1, 0), at(upAlong, 1, 1), at(upAlong, 1, 2)], [0, 0, 0]);
    assert.equal(at(upAlong, 2, 2), 1);
    const noSight = pipeline.lookAt([1, 2, 3], [1, 2, 3], [0, 1, 0]);
    assert.ok(noSight.slice(0, 12).every((each) => each === 0));
    assert.equal(pipeline.cameraOf(noSight).rotation, false);
  });

  it('the order of two calls: T·R turns first, then moves; R·T moves, then turns the move', () => {
    const moveThenTurn = pipeline.multiply(pipeline.translation(5, 0, 0), pipeline.rotation(90, 0, 0, 1));
    const turnThenMove = pipeline.multiply(pipeline.rotation(90, 0, 0, 1), pipeline.translation(5, 0, 0));
    close(pipeline.transform(moveThenTurn, [1, 0, 0, 1]), [5, 1, 0, 1], 'glTranslatef then glRotatef');
    close(pipeline.transform(turnThenMove, [1, 0, 0, 1]), [0, 6, 0, 1], 'glRotatef then glTranslatef');
  });

  it('matrixOf: each call by its name, glRotatef with its arguments as floats, gluPerspective as doubles', () => {
    // 1.1° as a float is 1.10000002°: its cosine and sine differ in the
    // matrix's last bit from those of 1.1.
    assert.deepEqual(pipeline.matrixOf('glRotatef', [1.1, 0, 0, 1]), pipeline.rotation(f(1.1), 0, 0, 1));
    assert.notDeepEqual(pipeline.matrixOf('glRotatef', [1.1, 0, 0, 1]), pipeline.rotation(1.1, 0, 0, 1));
    assert.deepEqual(pipeline.matrixOf('gluPerspective', [1.1, 1, 1, 100]), pipeline.perspective(1.1, 1, 1, 100));
    assert.deepEqual(pipeline.matrixOf('glTranslatef', [0.1, 0, 0]), pipeline.translation(f(0.1), 0, 0));
    assert.deepEqual(pipeline.matrixOf('glLoadIdentity', []), [...pipeline.identity]);
    assert.equal(pipeline.matrixOf('glRotatef', [45, 0, 0, 0]), null);
    assert.equal(pipeline.matrixOf('gluPerspective', [0, 1, 1, 100]), null);
    assert.equal(pipeline.matrixOf('glPushMatrix', []), null);
  });
});

describe('what GL and GLU make of degenerate numbers', () => {
  const cases = [
    ['glRotatef', [30, 0, 0, 1], null],
    ['glRotatef', [30, 0, 0, 0], 'noAxis'],
    ['gluOrtho2D', [0, 450, 0, 450], null],
    ['gluOrtho2D', [0, 0, 0, 450], 'orthoRefused'],
    ['gluOrtho2D', [0, 450, 7, 7], 'orthoRefused'],
    ['gluLookAt', [0, 60, 150, 0, 0, 0, 0, 1, 0], null],
    ['gluLookAt', [0, 60, 150, 0, 60, 150, 0, 1, 0], 'lookAtNoSight'],
    ['gluLookAt', [0, 60, 150, 0, 0, 0, 0, 120, 300], 'lookAtUpAlong'],
    ['gluPerspective', [45, 1, 1, 100], null],
    ['gluPerspective', [0, 1, 1, 100], 'perspectiveNone'],
    ['gluPerspective', [45, 0, 1, 100], 'perspectiveNone'],
    ['gluPerspective', [45, 1, 10, 10], 'perspectiveNone'],
    ['gluPerspective', [180, 1, 1, 100], 'perspectiveFlat'],
    ['gluPerspective', [360, 1, 1, 100], 'perspectiveNoAngle'],
    ['gluPerspective', [720, 1, 1, 100], 'perspectiveNoAngle'],
    ['gluPerspective', [-180, 1, 1, 100], 'perspectiveFlat'],
    ['gluPerspective', [540, 1, 1, 100], 'perspectiveFlat'],
    ['gluPerspective', [1e-7, 1, 1, 100], null],
    ['gluPerspective', [400, 1, 1, 100], 'perspectiveTurns'],
    ['gluPerspective', [390, 1, 1, 100], 'perspectiveTurns'],
    ['gluPerspective', [-330, 1, 1, 100], 'perspectiveTurns'],
    ['gluPerspective', [359, 1, 1, 100], 'perspectiveTurned'],
    ['gluPerspective', [600, 1, 1, 100], 'perspectiveTurned'],
    ['glRotatef', [30, 1e-50, 0, 0], 'noAxis'],
    ['gluLookAt', [0, 60, 150, 0, 0, 0, 0, 0, 0], 'lookAtNoUp'],
    ['gluPerspective', [200, 1, 1, 100], 'perspectiveTurned'],
    ['gluPerspective', [-45, 1, 1, 100], 'perspectiveTurned'],
    ['gluPerspective', [179, 1, 1, 100], null],
    ['gluPerspective', [45, 1, 0, 100], 'perspectiveNearBehind'],
    ['gluPerspective', [45, 1, -1, 100], 'perspectiveNearBehind'],
    ['glTranslatef', [0, 0, 0], null],
  ];
  for (const [call, args, wanted] of cases) {
    it(`${call}(${args.join(', ')}): ${wanted}`, () => {
      assert.equal(pipeline.degenerate(call, args), wanted);
    });
  }
});

describe('a vertex through the pipeline', () => {
  const house = { projection: pipeline.ortho2D(-50, 50, -50, 50), viewport: [0, 0, 450, 450] };

  it('object, after each call, eye, clip, NDC and window, each a float', () => {
    const moved = pipeline.translation(10, 20, 0);
    const made = { ...house, modelview: [{ call: 'glTranslatef', line: 9, matrix: moved }] };
    const through = pipeline.stagesOf(made, [0.1, -15]);
    assert.deepEqual(through.object, [f(0.1), -15, 0, 1]);
    assert.deepEqual(
      through.steps.map((step) => step.line),
      [9]
    );
    close(through.eye, [10.1, 5, 0, 1], 'eye');
    close(through.clip, [0.202, 0.1, 0, 1], 'clip');
    close(through.ndc, [0.202, 0.1, 0], 'NDC');
    // (0.202 + 1)/2 · 450 = 270.45; (0.1 + 1)/2 · 450 = 247.5; depth (0 + 1)/2.
    close(through.window, [270.45, 247.5, 0.5], 'window');
    assert.deepEqual(through.failed, []);
    through.eye.concat(through.clip, through.ndc, through.window).forEach((value) => {
      assert.equal(value, f(value), `${value} is not a float`);
    });
  });

  it('a point far off keeps w = 1, and each plane it lies beyond is named', () => {
    const made = { ...house, modelview: [{ call: 'glTranslatef', line: 9, matrix: pipeline.translation(1e6, 0, 0) }] };
    const through = pipeline.stagesOf(made, [15, -15]);
    assert.equal(through.eye[3], 1);
    assert.equal(through.eye[0], 1000015);
    assert.deepEqual(through.failed, ['right']);
    assert.equal(pipeline.windowOf(made, [15, -15]), null);
  });

  it('w = 0 has no divide, and the planes are told from the clip coordinates alone', () => {
    // gluPerspective takes a point in the camera's plane (z = 0) to w = 0.
    const made = { projection: pipeline.perspective(45, 1, 1, 100), viewport: [0, 0, 450, 450], modelview: [] };
    const through = pipeline.stagesOf(made, [1, 0, 0]);
    assert.equal(through.clip[3], 0);
    assert.equal(through.ndc, null);
    assert.equal(through.window, null);
    assert.deepEqual(through.failed, ['right', 'near']);
  });

  it('a point behind the camera is divided by its negative w, and lies beyond the near plane', () => {
    const made = { projection: pipeline.perspective(90, 1, 1, 100), viewport: [0, 0, 100, 100], modelview: [] };
    const through = pipeline.stagesOf(made, [5, 0, 10]);
    assert.equal(through.clip[3], -10);
    close(through.ndc.slice(0, 2), [-0.5, 0], 'NDC of a point behind the camera');
    assert.ok(through.failed.includes('near'), `planes failed: ${through.failed}`);
  });

  it('fovy 360: the clip coordinates are huge in x and y, and z and w are still their own numbers', () => {
    const made = { projection: pipeline.perspective(360, 1, 1, 100), viewport: [0, 0, 450, 450], modelview: [] };
    const through = pipeline.stagesOf(made, [25, -8, -10]);
    // w = −z_eye = 10; z = (−101/99)(−10) − 200/99 = 810/99.
    close(through.clip.slice(2), [810 / 99, 10], 'clip z and w');
    assert.ok(Math.abs(through.clip[0]) > 1e16, `clip x ${through.clip[0]} is not huge`);
    assert.equal(formatNumber(through.clip[3]), '10');
  });

  it('planesFailed: on a plane is inside; NaN is outside every plane', () => {
    const table = [
      [[1, 0, 0, 1], []],
      [[1.5, 0, 0, 1], ['right']],
      [
        [-2, 2, 0, 1],
        ['left', 'top'],
      ],
      [[0, 0, -3, 1], ['near']],
      [[0, 0, 3, 1], ['far']],
      [
        [0, 0, 0, -1],
        ['left', 'right', 'bottom', 'top', 'near', 'far'],
      ],
      [
        [NaN, 0, 0, 1],
        ['left', 'right'],
      ],
    ];
    for (const [clip, wanted] of table) {
      assert.deepEqual(pipeline.planesFailed(clip), wanted, `the planes (${clip}) lies beyond`);
    }
  });
});

describe('a picture clipped', () => {
  const view = [0, 0, 100, 100];
  const lines = (points, projection = [...pipeline.identity]) => ({ mode: 1, points, projection, viewport: view });

  it('a line across both sides is cut at each, and a quarter of it lies beyond each', () => {
    const clipped = pipeline.clipPicture([lines([-2, 0, 0, 2, 0, 0])]);
    assert.deepEqual(clipped.cutBy, ['left', 'right']);
    const [piece] = clipped.pieces;
    close([piece.from, piece.to], [0.25, 0.75], 'the part inside');
    close([clipped.outsideShare], [0.5], 'the share outside');
    close([clipped.bounds.left, clipped.bounds.right, clipped.bounds.bottom], [0, 100, 50], 'the bounds');
    close([clipped.ndcBounds.left, clipped.ndcBounds.right, clipped.ndcBounds.bottom], [-1, 1, 0], 'in NDC');
  });

  it('a line wholly beyond a plane is rejected by it, and a line on it is kept', () => {
    const clipped = pipeline.clipPicture([lines([2, 0, 0, 3, 1, 0, 1, -1, 0, 1, 1, 0])]);
    assert.deepEqual(
      clipped.pieces.map((piece) => piece.cutBy),
      [['right'], []]
    );
    close([clipped.outsideShare], [Math.hypot(1, 1) / (Math.hypot(1, 1) + 2)], 'the share outside');
  });

  it('lines of no length are counted by number, and a loop closes, a quad has four sides', () => {
    const points = [0, 0, 0, 0, 0, 0, 5, 0, 0, 5, 0, 0];
    assert.equal(pipeline.clipPicture([lines(points)]).outsideShare, 0.5);
    assert.equal(pipeline.edgesOf({ mode: 2, points: [0, 0, 0, 1, 0, 0, 1, 1, 0] }).length, 3);
    assert.equal(pipeline.edgesOf({ mode: 3, points: [0, 0, 0, 1, 0, 0, 1, 1, 0] }).length, 2);
    assert.equal(pipeline.edgesOf({ mode: 7, points: new Array(24).fill(0) }).length, 8);
    assert.deepEqual(pipeline.clipPicture([]).cutBy, []);
  });
});

describe('the view volume', () => {
  it('from a perspective matrix: the angles and the planes it was made with', () => {
    const volume = pipeline.volumeOf(pipeline.perspective(45, 2, 1, 100));
    assert.ok(volume.perspective);
    // tan(fovx/2) = 2 tan(22.5°) = 2(√2 − 1).
    close(
      [volume.fovy, volume.fovx, volume.near],
      [45, (2 * Math.atan(2 * (Math.SQRT2 - 1)) * 180) / Math.PI, 1],
      'fovy, fovx, near',
      1e-4
    );
    // A frustum turned over by a field of view over 180° is that field of
    // view, not its negative.
    close([pipeline.volumeOf(pipeline.perspective(200, 1, 1, 100)).fovy], [200], 'fovy 200', 1e-4);
    // (The far plane comes from m10 + 1, a difference of floats near 1:
    // the float matrix holds it to about a thousandth.)
    close([volume.far], [100], 'far', 1e-3);
  });

  it("its height at a depth: a perspective one's grows with it, 2d tan(fovy / 2); an orthographic one's does not", () => {
    // spinwire's, at the origin, √26100 = 161.555 away: 2 × 161.555 × tan 22.5° = 133.84.
    const wanted = 2 * Math.sqrt(26100) * Math.tan(Math.PI / 8);
    close([pipeline.heightAt(pipeline.perspective(45, 1, 0.5, 500), Math.sqrt(26100))], [wanted], '45°', 1e-3);
    // At 90°, tan 45° = 1: the same height 133.84 at 66.92 away.
    close([pipeline.heightAt(pipeline.perspective(90, 2, 0.5, 500), wanted / 2)], [wanted], '90°', 1e-3);
    // The aspect changes the width only; a frustum turned over (fovy over
    // 180°) has a height all the same.
    close([pipeline.heightAt(pipeline.perspective(45, 0.25, 0.5, 500), 10)], [20 * Math.tan(Math.PI / 8)], 'narrow');
    close([pipeline.heightAt(pipeline.perspective(270, 1, 0.5, 500), 1)], [2], 'over 180°', 1e-4);
    for (const depth of [-1, 0, 1, 100]) {
      close([pipeline.heightAt(pipeline.ortho2D(-40, 40, -25, 25), depth)], [50], `gluOrtho2D at ${depth}`);
    }
  });

  it('from gluOrtho2D: its bounds, and the near and far planes at -1 and 1', () => {
    const volume = pipeline.volumeOf(pipeline.ortho2D(-10, 20, -5, 5));
    assert.equal(volume.perspective, false);
    close(
      [volume.left, volume.right, volume.bottom, volume.top, volume.near, volume.far],
      [-10, 20, -5, 5, -1, 1],
      'the bounds'
    );
  });

  it('the corners of a frustum; none with the near plane at the eye; a reversed one between its planes', () => {
    const corners = pipeline.volumeCorners(pipeline.perspective(90, 1, 1, 10));
    close(
      corners.flat(),
      [
        [-1, -1, -1],
        [1, -1, -1],
        [1, 1, -1],
        [-1, 1, -1],
        [-10, -10, -10],
        [10, -10, -10],
        [10, 10, -10],
        [-10, 10, -10],
      ].flat(),
      'the corners',
      1e-5
    );
    assert.equal(pipeline.volumeCorners(pipeline.perspective(45, 1, 0, 10)), null);
    assert.equal(pipeline.volumeCorners(pipeline.perspective(45, 1, -1, 10)), null);
    const reversed = pipeline.volumeCorners(pipeline.perspective(90, 1, 10, 1));
    close([reversed[0][2], reversed[4][2]], [-10, -1], "the reversed volume's planes", 1e-5);
  });
});

describe('numbers as the page writes them', () => {
  const table = [
    // value, options, wanted
    [f(1 + Math.SQRT2), {}, '2.4142137'],
    [f(0.1), {}, '0.1'],
    [0.1, { single: false }, '0.1'],
    [1 / 3, { single: false }, '0.3333333333333333'],
    [f(1 / 3), {}, '0.33333334'],
    [1, {}, '1'],
    [-0, {}, '0'],
    [0, {}, '0'],
    [f(Math.cos(Math.PI / 2)), {}, '6.123234e-17'],
    [-f(Math.cos(Math.PI / 2)), { minus: '−' }, '−6.123234e−17'],
    [-2.5, { decimal: ',', minus: '−' }, '−2,5'],
    [1000015, {}, '1000015'],
    [1e7, {}, '10000000'],
    [123.456789, { digits: 4 }, '123.5'],
    [0.00012345, { digits: 2 }, '0.00012'],
    [Infinity, {}, '∞'],
    [3.5e38, {}, '∞'],
    [3.5e38, { single: false }, '3.5e+38'],
    [1e-46, { single: false, digits: 4 }, '1e-46'],
    [-Infinity, { minus: '−' }, '−∞'],
    [NaN, {}, 'NaN'],
  ];
  for (const [value, options, wanted] of table) {
    it(`${value} with ${JSON.stringify(options)} is ${wanted}`, () => {
      assert.equal(formatNumber(value, options), wanted);
    });
  }

  it('what is written reads back as the very float, and nothing but 0 is written 0', () => {
    for (const value of [1e-30, 3.4e38, 1.806881, 1.806879, 123456.789, -7e-8]) {
      const float = f(value);
      assert.equal(f(Number(formatNumber(float))), float, `${float} written as ${formatNumber(float)}`);
      assert.notEqual(formatNumber(float), '0');
    }
  });

  it('a number tiny beside a larger one is told apart, and 0 is not tiny', () => {
    assert.ok(isTinyBeside(f(Math.cos(Math.PI / 2)), 1));
    assert.ok(isTinyBeside(1e-7, 1));
    assert.ok(!isTinyBeside(1, 1000015));
    assert.ok(!isTinyBeside(0, 1));
  });

  it('what a reader types: a point or a comma, C’s f, a true minus as the page writes one, and nothing that is not a number', () => {
    const typed = [
      ['45', 45],
      [' -2.5 ', -2.5],
      ['2,5', 2.5],
      ['30f', 30],
      ['.5F', 0.5],
      ['1e3', 1000],
      ['-1E-2', -0.01],
      ['−30', -30],
      ['−7,25f', -7.25],
      ['3−1', null],
      ['−−1', null],
      ['', null],
      ['abc', null],
      ['1,5,5', null],
      ['1e999', null],
      ['0x10', null],
      ['NaN', null],
      ['Infinity', null],
    ];
    for (const [text, wanted] of typed) {
      assert.equal(parseNumber(text), wanted, `"${text}"`);
    }
  });

  it('a number given to an unsigned int, as C++ converts the literal the source writes', () => {
    // An integer literal: modulo 2³², exactly (int or long long to
    // unsigned); a floating one: toward zero, with no conversion where the
    // whole part is not a value of the type (the behaviour is undefined).
    const cases = [
      [30, { value: 30, how: 'same' }],
      [0, { value: 0, how: 'same' }],
      [4294967295, { value: 4294967295, how: 'same' }],
      [-30, { value: 4294967266, how: 'wrapped' }],
      [-1, { value: 4294967295, how: 'wrapped' }],
      [4294967326, { value: 30, how: 'wrapped' }],
      [-4294967266, { value: 30, how: 'wrapped' }],
      [1e12, { value: 3567587328, how: 'wrapped' }], // (written 1000000000000)
      [9007199254740992, { value: 0, how: 'wrapped' }], // (2⁵³ mod 2³² = 0)
      [1e19, { value: 4294967295, how: 'tooLarge' }], // (past 2⁶³ − 1: no integer type holds it)
      [-1e19, { value: 0, how: 'tooLarge' }],
      [30.6, { value: 30, how: 'truncated' }],
      [30.4, { value: 30, how: 'truncated' }],
      [-0.6, { value: 0, how: 'truncated' }], // (its whole part, −0, is 0)
      [-1.5, { value: 0, how: 'undefined' }],
      [4294967295.9, { value: 4294967295, how: 'truncated' }],
      [4294967296.5, { value: 4294967295, how: 'undefined' }],
      [1e21, { value: 4294967295, how: 'undefined' }], // (written 1e+21: a floating literal)
    ];
    for (const [given, wanted] of cases) {
      const seen = asUnsigned(given);
      assert.deepEqual(seen, wanted, `${given}`);
      assert.ok(!Object.is(seen.value, -0), `${given} gives −0`);
    }
    assert.deepEqual(asUnsigned(300, 8), { value: 44, how: 'wrapped' }, 'a narrower type');
  });
});
