// The browser's half of the web platform: WebGL drawing, pictures decoded by the browser,
// pointer and keyboard events, WebAudio, local storage and fullscreen. The C++ side
// (web_platform.cpp) calls these; events wait in a queue until the game's next frame.
mergeInto(LibraryManager.library, {
  $ECO: {
    gl: null,
    lost: true,       // the canvas keeps nothing worth keeping: draw the next frame whole
    check: null,
    prog: null,
    buf: null,
    textures: [],
    events: [],
    text: '',
    canvas: null,
    field: null,
    audio: null,
    sounds: [],       // per sound: {url, buffer, loading, src, gain, wanted, loop, asked}
    fullscreen: false,         // what the game's switch wants
    fullscreenAsking: false,   // a request on its way
    ownExit: false,            // the game itself left fullscreen
    keyboardWanted: false,
    pressing: 0,               // pointers down on the game
    touched: false,            // the player pressed something once
    storageSaid: false,
    otherTabSaid: false,
    mainPointer: -1,
    // The guide's voice: one channel; a few decoded lines kept, since a phone has little memory.
    voice: { gain: 1, node: null, src: null, url: '', token: 0, cache: [] },
    // The captain's name, said by the browser's own speech where it has one: until when it may
    // still sound (a browser that never says it ended must not hold the guide up).
    speechUntil: 0,

    // The canvas's size as the last pointer event saw it. A press can change the page's size
    // before the game's next frame (the fullscreen it asks for, a phone's keyboard): its place is
    // read in the size it was made in, which goes ahead of it whenever it changed.
    pointerW: 0,
    pointerH: 0,
    pushPointer: function (type, btn, e) {
      var c = ECO.canvas, r = c.getBoundingClientRect();
      var k = c.width / Math.max(1, r.width);
      if (c.width !== ECO.pointerW || c.height !== ECO.pointerH) {
        ECO.pointerW = c.width;
        ECO.pointerH = c.height;
        ECO.events.push(8, 0, c.width, c.height);
      }
      ECO.events.push(type, btn, (e.clientX - r.left) * k, (e.clientY - r.top) * k);
    },

    keyIndex: {
      Enter: 0, Backspace: 1, Escape: 2, Home: 3, Delete: 4, F1: 5, F12: 6,
      ArrowLeft: 7, ArrowRight: 8, ArrowUp: 9, ArrowDown: 10, F11: 14
    },

    // --- play without a pointer: keys, gamepads, assistive technology (issue 31) ---
    // Numbers of the game's keys past the eleven above, as platform.h orders them.
    letterKeys: { ' ': 13, w: 15, a: 16, s: 17, d: 18 },
    // the standard gamepad layout's buttons: A, B, X, Y, back, start, shoulders, d-pad
    padButtons: { 0: 19, 1: 20, 2: 21, 3: 22, 8: 23, 9: 24, 4: 25, 5: 26, 12: 27, 13: 28, 14: 29, 15: 30 },
    padHeld: {},
    padStick: [0, 0],
    padPolled: false,
    // The game's key for a keyboard event, or undefined. Shift+Tab is a key of its own and
    // Alt+Enter is F11, as on the desktop.
    keyFor: function (e) {
      if (e.key === 'Tab') return e.shiftKey ? 12 : 11;
      if (e.key === 'Enter' && e.altKey) return 14;
      if (e.key === 'Spacebar') return 13;
      if (e.key && e.key.length === 1 && !e.ctrlKey && !e.metaKey && !e.altKey) {
        var l = ECO.letterKeys[e.key.toLowerCase()];
        if (l !== undefined) return l;
      }
      return ECO.keyIndex[e.key];
    },
    // the page's own controls (the one-switch choice, saving the game for offline play) keep their keys
    inPageControls: function (el) { return !!(el && el.closest && el.closest('#access, #offline')); },
    // Once a frame: gamepad buttons and stick become the game's keys and stick (the Gamepad API
    // has no events for them), and what the game has to say goes to the live region.
    pollPads: function () {
      if (typeof Module !== 'undefined' && Module._eco_spoken) {
        var said = UTF8ToString(Module._eco_spoken());
        var region = document.getElementById('said');
        if (said && region) region.textContent = said;
      }
      var list = navigator.getGamepads ? navigator.getGamepads() : [];
      var held = {}, sx = 0, sy = 0;
      for (var i = 0; list && i < list.length; ++i) {
        var p = list[i];
        if (!p || p.connected === false) continue;
        for (var b in ECO.padButtons) {
          var btn = p.buttons && p.buttons[b];
          if (btn && (btn.pressed || btn.value > 0.5)) held[ECO.padButtons[b]] = true;
        }
        if (p.axes && p.axes.length >= 2 && Math.abs(p.axes[0]) + Math.abs(p.axes[1]) > Math.abs(sx) + Math.abs(sy)) {
          sx = p.axes[0];
          sy = p.axes[1];
        }
      }
      var k;
      for (k in held) if (!ECO.padHeld[k]) { ECO.events.push(4, Number(k), 0, 0); ECO.touched = true; }
      for (k in ECO.padHeld) if (!held[k]) ECO.events.push(5, Number(k), 0, 0);
      ECO.padHeld = held;
      if (sx !== ECO.padStick[0] || sy !== ECO.padStick[1]) {
        ECO.padStick = [sx, sy];
        ECO.events.push(11, 0, sx, sy);
      }
    },
    // --- end of play without a pointer ---

    // Browsers hold sound back until the player touches the page; then what should play starts.
    unlockAudio: function () {
      var a = ECO.audio;
      if (!a || a.state === 'running') return;
      a.resume().then(function () {
        for (var i = 0; i < ECO.sounds.length; ++i) {
          var s = ECO.sounds[i];
          if (s && s.wanted && s.loop) ECO.startSound(i);
        }
      });
    },

    loadSound: function (i) {
      var s = ECO.sounds[i];
      if (!s || s.buffer || s.loading || !ECO.audio) return;
      s.loading = true;
      fetch(s.url).then(function (r) {
        if (!r.ok) throw new Error(r.status);
        return r.arrayBuffer();
      }).then(function (data) {
        return new Promise(function (ok, fail) { ECO.audio.decodeAudioData(data, ok, fail); });
      }).then(function (b) {
        s.buffer = b;
        // a loop still wanted, or an effect asked for a moment ago, starts late rather than never
        if (s.wanted && (s.loop || performance.now() - s.asked < 400)) ECO.startSound(i);
      }).catch(function () { s.failed = true; });
    },

    startSound: function (i) {
      var s = ECO.sounds[i], a = ECO.audio;
      if (!s.buffer || a.state !== 'running') return;
      if (s.src) { try { s.src.stop(); } catch (e) {} }
      if (!s.gainNode) { s.gainNode = a.createGain(); s.gainNode.connect(a.destination); }
      s.gainNode.gain.value = s.gain;
      var src = a.createBufferSource();
      src.buffer = s.buffer;
      src.loop = s.loop;
      src.connect(s.gainNode);
      src.onended = function () { if (s.src === src) { s.src = null; if (!s.loop) s.wanted = false; } };
      src.start();
      s.src = src;
    },

    voiceStop: function () {
      var v = ECO.voice;
      if (ECO.speechUntil) {
        ECO.speechUntil = 0;
        try { window.speechSynthesis.cancel(); } catch (e) {}
      }
      v.token++;
      if (v.src) { try { v.src.stop(); } catch (e) {} v.src = null; }
      v.url = '';
    },

    voiceStart: function (url, buffer, token) {
      var v = ECO.voice, a = ECO.audio;
      // a line asked for before the first touch, or replaced meanwhile, is not heard
      if (token !== v.token || !a || a.state !== 'running') return;
      if (!v.node) { v.node = a.createGain(); v.node.connect(a.destination); }
      v.node.gain.value = v.gain;
      var src = a.createBufferSource();
      src.buffer = buffer;
      src.connect(v.node);
      src.onended = function () { if (v.src === src) { v.src = null; v.url = ''; } };
      src.start();
      v.src = src;
      v.url = url;
    },

    notice: function (text) {
      var n = document.getElementById('notice');
      if (!n) return;
      n.textContent = text;
      n.dataset.shown = String(Number(n.dataset.shown || 0) + 1);
      n.style.display = 'block';
      setTimeout(function () { n.style.display = 'none'; }, 8000);
    },

    // What drawing needs in the context: made at the start and again when a lost context comes
    // back, empty. Pictures and glyph pages come back from the game's side (eco_context_restores).
    setupGl: function () {
      var gl = ECO.gl;
      // One shader for everything: premultiplied texels times the vertex colour.
      var vs = 'attribute vec2 p; attribute vec2 t; attribute vec4 c; uniform vec3 xf; uniform vec2 vp;' +
        'varying vec2 vt; varying vec4 vc;' +
        'void main() { vec2 d = p * xf.x + xf.yz;' +
        ' gl_Position = vec4(d.x * 2.0 / vp.x - 1.0, 1.0 - d.y * 2.0 / vp.y, 0.0, 1.0); vt = t; vc = c; }';
      var fs = 'precision mediump float; uniform sampler2D tex; varying vec2 vt; varying vec4 vc;' +
        'void main() { gl_FragColor = texture2D(tex, vt) * vc; }';
      function shader(type, src) {
        var s = gl.createShader(type);
        gl.shaderSource(s, src);
        gl.compileShader(s);
        return s;
      }
      var prog = gl.createProgram();
      gl.attachShader(prog, shader(gl.VERTEX_SHADER, vs));
      gl.attachShader(prog, shader(gl.FRAGMENT_SHADER, fs));
      gl.bindAttribLocation(prog, 0, 'p');
      gl.bindAttribLocation(prog, 1, 't');
      gl.bindAttribLocation(prog, 2, 'c');
      gl.linkProgram(prog);
      if (!gl.getProgramParameter(prog, gl.LINK_STATUS)) return false;
      gl.useProgram(prog);
      ECO.prog = prog;
      ECO.uXf = gl.getUniformLocation(prog, 'xf');
      ECO.uVp = gl.getUniformLocation(prog, 'vp');
      ECO.buf = gl.createBuffer();
      gl.bindBuffer(gl.ARRAY_BUFFER, ECO.buf);
      gl.enableVertexAttribArray(0);
      gl.enableVertexAttribArray(1);
      gl.enableVertexAttribArray(2);
      gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 20, 0);
      gl.vertexAttribPointer(1, 2, gl.FLOAT, false, 20, 8);
      gl.vertexAttribPointer(2, 4, gl.UNSIGNED_BYTE, true, 20, 16);
      gl.enable(gl.BLEND);
      gl.blendFunc(gl.ONE, gl.ONE_MINUS_SRC_ALPHA);

      // texture 0: one white texel, for shapes
      var white = gl.createTexture();
      gl.bindTexture(gl.TEXTURE_2D, white);
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 1, 1, 0, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array([255, 255, 255, 255]));
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
      ECO.textures[0] = white;
      return true;
    },
    restores: 0,
    contextLost: false,

    // The copy kept aside into the canvas, texel for texel and unblended (within the scissor, if
    // on), each channel scaled by g / 255 in the shader. Black at opacity a blended over a pixel
    // leaves the same (255 - a) / 255 of it: the exact product is never half a step, so both
    // round alike. Leaves the canvas's vertices bound again; the caller sets its transform.
    kept: null,
    blitBuf: null,
    putCopy: function (g) {
      var gl = ECO.gl, k = ECO.kept, W = ECO.canvas.width, H = ECO.canvas.height;
      if (!k) return;
      if (!ECO.blitBuf) ECO.blitBuf = gl.createBuffer();
      var q = new Float32Array(30), c = new Uint8Array(q.buffer);
      // corners in canvas pixels, texels with their rows from the bottom
      var corners = [0, 0, 0, 1, W, 0, 1, 1, 0, H, 0, 0, 0, H, 0, 0, W, 0, 1, 1, W, H, 1, 0];
      for (var v = 0; v < 6; ++v) {
        for (var j = 0; j < 4; ++j) q[v * 5 + j] = corners[v * 4 + j];
        c[v * 20 + 16] = c[v * 20 + 17] = c[v * 20 + 18] = g;
        c[v * 20 + 19] = 255;
      }
      function vertices(buf) {
        gl.bindBuffer(gl.ARRAY_BUFFER, buf);
        gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 20, 0);
        gl.vertexAttribPointer(1, 2, gl.FLOAT, false, 20, 8);
        gl.vertexAttribPointer(2, 4, gl.UNSIGNED_BYTE, true, 20, 16);
      }
      vertices(ECO.blitBuf);
      gl.bufferData(gl.ARRAY_BUFFER, q, gl.STREAM_DRAW);
      gl.uniform3f(ECO.uXf, 1, 0, 0);
      gl.disable(gl.BLEND);
      gl.bindTexture(gl.TEXTURE_2D, k.tex);
      gl.drawArrays(gl.TRIANGLES, 0, 6);
      gl.enable(gl.BLEND);
      vertices(ECO.buf);
    },

    storage: function () {
      try { return window.localStorage; } catch (e) { return null; }
    },

    // A file's name on the server: the build gives each one its content's hash.
    file: function (name) {
      var m = window.ECO_FILES;
      return (m && m[name]) || name;
    },
  },

  eco_gl_init__deps: ['$ECO'],
  eco_gl_init: function () {
    var canvas = document.getElementById('canvas');
    ECO.canvas = canvas;
    var opts = { alpha: false, antialias: false, premultipliedAlpha: true, preserveDrawingBuffer: true };
    var gl = null, version = 2;
    try { gl = canvas.getContext('webgl2', opts); } catch (e) {}
    if (!gl) {
      version = 1;
      try { gl = canvas.getContext('webgl', opts) || canvas.getContext('experimental-webgl', opts); } catch (e) {}
    }
    if (!gl) return 0;
    ECO.gl = gl;
    if (!ECO.setupGl()) return 0;

    // The canvas fills the page; its backing store has the device's pixels.
    // A new size empties the drawing buffer: the next frame is drawn whole.
    function resize() {
      var dpr = window.devicePixelRatio || 1;
      var w = Math.max(1, Math.round(canvas.clientWidth * dpr)), h = Math.max(1, Math.round(canvas.clientHeight * dpr));
      if (w === canvas.width && h === canvas.height) return;
      canvas.width = w;
      canvas.height = h;
      ECO.lost = true;
    }
    ECO.lost = true;
    resize();
    window.addEventListener('resize', resize);
    // A phone takes the context away when memory runs short or the tab goes to the back. Without
    // preventDefault the browser never gives it back; when it does, it comes back empty.
    canvas.addEventListener('webglcontextlost', function (e) {
      e.preventDefault();
      ECO.contextLost = true;
      ECO.lost = true;
    });
    canvas.addEventListener('webglcontextrestored', function () {
      ECO.contextLost = false;
      ECO.textures = [];
      if (!ECO.setupGl()) return;
      ECO.restores++;
      ECO.lost = true;
    });

    // Pointer: mouse, touch and pen alike; the first finger is the main button.
    canvas.addEventListener('pointerdown', function (e) {
      ECO.unlockAudio();
      e.preventDefault();
      if (ECO.field && document.activeElement !== ECO.field) canvas.focus();
      var btn = -1;
      if (e.pointerType === 'mouse') btn = e.button === 0 ? 0 : (e.button === 3 ? 1 : (e.button === 4 ? 2 : -1));
      else if (ECO.mainPointer < 0) { btn = 0; ECO.mainPointer = e.pointerId; }
      if (btn < 0) return;
      ECO.pressing++;
      ECO.touched = true;
      try { canvas.setPointerCapture(e.pointerId); } catch (err) {}
      ECO.pushPointer(2, btn, e);
    });
    canvas.addEventListener('pointermove', function (e) {
      if (e.pointerType !== 'mouse' && e.pointerId !== ECO.mainPointer) return;
      ECO.pushPointer(1, 0, e);
    });
    function up(e) {
      var btn = -1;
      if (e.pointerType === 'mouse') btn = e.button === 0 ? 0 : (e.button === 3 ? 1 : (e.button === 4 ? 2 : -1));
      else if (e.pointerId === ECO.mainPointer) { btn = 0; ECO.mainPointer = -1; }
      if (btn < 0) return;
      ECO.pressing = Math.max(0, ECO.pressing - 1);
      ECO.pushPointer(3, btn, e);
      // Fullscreen and the phone's keyboard need a gesture on some browsers: what the game asked
      // for outside one (in its frame) is asked for again here.
      if (ECO.fullscreen && !ECO.fullscreenElement() && !ECO.fullscreenAsking) ECO.enterFullscreen(true);
      if (ECO.keyboardWanted && ECO.field && document.activeElement !== ECO.field) ECO.field.focus({ preventScroll: true });
    }
    canvas.addEventListener('pointerup', up);
    canvas.addEventListener('pointercancel', up);
    // no long-press menu, no page zoom or scroll
    canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
    document.addEventListener('touchmove', function (e) { e.preventDefault(); }, { passive: false });
    document.addEventListener('gesturestart', function (e) { e.preventDefault(); });

    // Keyboard: named keys go to the game; printable characters become typed text.
    window.addEventListener('keydown', function (e) {
      if (ECO.inPageControls(e.target)) return;
      ECO.unlockAudio();
      ECO.touched = true;
      var k = ECO.keyFor(e);
      if (k !== undefined) {
        e.preventDefault();
        ECO.events.push(4, k, e.repeat ? 1 : 0, 0);
        // a space and W A S D are letters of a name too
        if (!(e.key.length === 1 && !e.altKey && !e.ctrlKey && !e.metaKey)) return;
      }
      if (e.key && (e.key.length === 1 || (e.key.length === 2 && e.key.codePointAt(0) > 0xffff)) && !e.ctrlKey && !e.metaKey && !e.altKey) {
        e.preventDefault();
        ECO.text += e.key;
      }
    });
    window.addEventListener('keyup', function (e) {
      if (ECO.inPageControls(e.target)) return;
      var k = ECO.keyFor(e);
      if (k === 11 || k === 12) { ECO.events.push(5, 11, 0, 0); ECO.events.push(5, 12, 0, 0); return; }
      if (k === 14 && e.key === 'Enter') ECO.events.push(5, 0, 0, 0);
      if (k !== undefined) ECO.events.push(5, k, 0, 0);
    });
    // less motion, as the system asks for it, now and whenever it changes
    if (window.matchMedia) {
      var calm = window.matchMedia('(prefers-reduced-motion: reduce)');
      var tell = function () { if (Module._eco_set_reduced_motion) Module._eco_set_reduced_motion(calm.matches ? 1 : 0); };
      if (calm.addEventListener) calm.addEventListener('change', tell);
      tell();
    }

    // The phone's own keyboard types into a hidden field; a space in it stays put so that a
    // backspace on an empty name is still seen.
    var field = document.getElementById('typing');
    if (field) {
      ECO.field = field;
      field.value = ' ';
      var composing = false;
      field.addEventListener('compositionstart', function () { composing = true; });
      field.addEventListener('compositionend', function () { composing = false; take(); });
      field.addEventListener('input', function () { if (!composing) take(); });
      function take() {
        var v = field.value;
        if (v.length === 0) ECO.events.push(4, 1, 0, 0), ECO.events.push(5, 1, 0, 0);
        else ECO.text += v.charAt(0) === ' ' ? v.slice(1) : v;
        field.value = ' ';
      }
    }

    // The phone's keyboard covers the page's bottom: the visual viewport shrinks by its height
    // (the layout viewport does too on older phones, so the height before typing is the base).
    // The game hears it in device pixels, 0 when it went away.
    ECO.viewBase = 0;
    ECO.viewWidth = 0;
    ECO.keyboardHeight = 0;
    ECO.viewportChanged = function () {
      var vv = window.visualViewport;
      if (!vv) return;
      var typing = !!ECO.field && document.activeElement === ECO.field;
      var h = 0;
      if (!typing) {
        ECO.viewBase = vv.height;
        ECO.viewWidth = vv.width;
      } else {
        // turned while typing: the base of the other way round is not known, the page's is
        var base = vv.width === ECO.viewWidth ? Math.max(ECO.viewBase, window.innerHeight) : window.innerHeight;
        h = base - vv.height;
        if (h < 80) h = 0;  // a browser's own bars coming and going, not a keyboard
      }
      h = Math.round(h * (window.devicePixelRatio || 1));
      if (h !== ECO.keyboardHeight) {
        ECO.keyboardHeight = h;
        ECO.events.push(10, h, 0, 0);
      }
    };
    if (window.visualViewport) {
      window.visualViewport.addEventListener('resize', ECO.viewportChanged);
      window.addEventListener('resize', ECO.viewportChanged);
      if (field) {
        field.addEventListener('focus', ECO.viewportChanged);
        field.addEventListener('blur', ECO.viewportChanged);
      }
      ECO.viewportChanged();
    }

    // Away from the page during a mission, the game pauses. Nothing is saved on the way out:
    // the game saves at its own moments.
    document.addEventListener('visibilitychange', function () {
        if (document.hidden) ECO.events.push(6, 0, 0, 0);
    });
    window.addEventListener('blur', function () { ECO.events.push(6, 0, 0, 0); });

    ECO.fullscreenElement = function () {
      return document.fullscreenElement || document.webkitFullscreenElement || null;
    };
    // Refused while a press goes on, the request is made again as it ends (some browsers want it
    // inside the gesture); refused before the player ever touched the page (a saved choice at the
    // start), it waits for the first press. Refused otherwise, or no fullscreen at all (as on a
    // phone), the game's switch goes back, so it shows what the page really is.
    ECO.enterFullscreen = function (atGesture) {
      var el = document.documentElement;
      var ask = el.requestFullscreen || el.webkitRequestFullscreen;
      function refused() {
        ECO.fullscreenAsking = false;
        if (!atGesture && (ECO.pressing > 0 || !ECO.touched)) return;
        if (ECO.fullscreen && !ECO.fullscreenElement()) { ECO.fullscreen = false; ECO.events.push(7, 0, 0, 0); }
      }
      if (!ask) { refused(); return; }
      ECO.fullscreenAsking = true;
      var p = ask.call(el);
      if (p && p.then) p.then(function () { ECO.fullscreenAsking = false; }, refused);
      else ECO.fullscreenAsking = false;  // an old browser's: fullscreenchange tells
    };
    ECO.exitFullscreen = function () {
      var exit = document.exitFullscreen || document.webkitExitFullscreen;
      if (!exit) return;
      ECO.ownExit = true;
      var p = exit.call(document);
      if (p && p.catch) p.catch(function () { ECO.ownExit = false; });
    };
    function fullscreenChange() {
      if (ECO.fullscreenElement()) return;
      if (ECO.ownExit) { ECO.ownExit = false; return; }
      // the browser's own gesture (Escape, its button, a swipe): the game's switch follows
      if (ECO.fullscreen) { ECO.fullscreen = false; ECO.events.push(7, 0, 0, 0); }
    }
    document.addEventListener('fullscreenchange', fullscreenChange);
    document.addEventListener('webkitfullscreenchange', fullscreenChange);

    try { ECO.audio = new (window.AudioContext || window.webkitAudioContext)(); } catch (e) { ECO.audio = null; }
    document.addEventListener('touchend', ECO.unlockAudio);
    return version;
  },

  // The system under the browser, as far as the game cares: 1 Android, 2 iOS (iPadOS calls
  // itself a Mac, but a Mac has no touch screen), 0 anything else.
  eco_os: function () {
    var ua = navigator.userAgent || '';
    if (/Android/i.test(ua)) return 1;
    if (/iPhone|iPad|iPod/.test(ua) || (/Macintosh/.test(ua) && navigator.maxTouchPoints > 1)) return 2;
    return 0;
  },

  eco_canvas_size__deps: ['$ECO'],
  eco_canvas_size: function (out) {
    HEAPF64[out >> 3] = ECO.canvas.width;
    HEAPF64[(out >> 3) + 1] = ECO.canvas.height;
    HEAPF64[(out >> 3) + 2] = window.devicePixelRatio || 1;
  },

  // Copies up to cap events of four numbers each into out; returns how many.
  eco_poll__deps: ['$ECO'],
  eco_poll: function (out, cap) {
    if (!ECO.padPolled) { ECO.padPolled = true; ECO.pollPads(); }
    var n = Math.min(cap, ECO.events.length >> 2);
    if (n === 0) ECO.padPolled = false;
    for (var i = 0; i < n * 4; ++i) HEAPF64[(out >> 3) + i] = ECO.events[i];
    ECO.events.splice(0, n * 4);
    return n;
  },

  eco_take_text__deps: ['$ECO'],
  eco_take_text: function () {
    if (!ECO.text) return 0;
    var t = ECO.text;
    ECO.text = '';
    var len = lengthBytesUTF8(t) + 1;
    var p = _malloc(len);
    stringToUTF8(t, p, len);
    return p;
  },

  // Draws the frame: whole (nboxes 0), or only the boxes that changed (the canvas keeps its
  // pixels, so the rest of it is the last frame's). Each box is cleared and gets, in order, the
  // batches of every draw that reaches into it; the scissor keeps the rest as it was.
  // With fromCopy each box gets the copy kept aside (the pixels of the draws under the ones in
  // its batches) instead of a clear.
  eco_draw__deps: ['$ECO'],
  eco_draw: function (verts, nverts, batches, nbatches, scale, ox, oy, boxes, nboxes, fromCopy) {
    var gl = ECO.gl;
    if (!gl || ECO.contextLost) return;  // and the canvas stays to be drawn whole
    var W = ECO.canvas.width, H = ECO.canvas.height;
    gl.viewport(0, 0, W, H);
    gl.clearColor(0, 0, 0, 1);
    if (nboxes === 0) {
      ECO.lost = false;
      gl.clear(gl.COLOR_BUFFER_BIT);
    }
    if (nverts === 0 && nboxes === 0) return;
    gl.uniform3f(ECO.uXf, scale, ox, oy);
    gl.uniform2f(ECO.uVp, W, H);
    gl.bufferData(gl.ARRAY_BUFFER, HEAPU8.subarray(verts, verts + nverts * 20), gl.STREAM_DRAW);
    function draw(b, n) {
      for (var i = 0; i < n; ++i, b += 3) {
        var t = ECO.textures[HEAP32[b]];
        if (!t) continue;  // still on its way
        gl.bindTexture(gl.TEXTURE_2D, t);
        gl.drawArrays(gl.TRIANGLES, HEAP32[b + 1], HEAP32[b + 2]);
      }
    }
    if (nboxes === 0) {
      draw(batches >> 2, nbatches);
      return;
    }
    gl.enable(gl.SCISSOR_TEST);
    for (var i = 0, bx = boxes >> 2; i < nboxes; ++i, bx += 6) {
      var x0 = HEAP32[bx], y0 = HEAP32[bx + 1], x1 = HEAP32[bx + 2], y1 = HEAP32[bx + 3];
      gl.scissor(x0, H - y1, x1 - x0, y1 - y0);  // from the bottom, in the drawing buffer's pixels
      if (fromCopy) {
        ECO.putCopy(255);
        gl.uniform3f(ECO.uXf, scale, ox, oy);
      } else {
        gl.clear(gl.COLOR_BUFFER_BIT);
      }
      draw((batches >> 2) + 3 * HEAP32[bx + 4], HEAP32[bx + 5]);
    }
    gl.disable(gl.SCISSOR_TEST);
  },

  // The copy kept aside takes the boxes the game says (x0, y0, x1, y1 each, in the drawing
  // buffer's pixels) of the canvas. The check counts its calls apart: they leave the canvas as
  // it is.
  eco_keep__deps: ['$ECO'],
  eco_keep: function (boxes, nboxes) {
    var gl = ECO.gl;
    if (!gl || ECO.contextLost || nboxes === 0) return;
    var c = ECO.check, calls = c ? c.calls : 0;
    var W = ECO.canvas.width, H = ECO.canvas.height, k = ECO.kept;
    if (!k || k.w !== W || k.h !== H || k.restores !== ECO.restores) {
      if (k && k.restores === ECO.restores) {
        gl.deleteTexture(k.tex);
        if (k.fb) gl.deleteFramebuffer(k.fb);
      }
      k = ECO.kept = { tex: gl.createTexture(), fb: null, w: W, h: H, restores: ECO.restores };
      gl.bindTexture(gl.TEXTURE_2D, k.tex);
      if (gl.blitFramebuffer) {
        // WebGL 2 blits the canvas into a framebuffer of its own: copyTexSubImage2D into a texture
        // without alpha (all a canvas without alpha may copy into) takes SwiftShader a slow way
        // round that held up frames and piled up hundreds of MB in the GPU process
        gl.texStorage2D(gl.TEXTURE_2D, 1, gl.RGBA8, W, H);
        k.fb = gl.createFramebuffer();
        gl.bindFramebuffer(gl.DRAW_FRAMEBUFFER, k.fb);
        gl.framebufferTexture2D(gl.DRAW_FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, k.tex, 0);
        gl.bindFramebuffer(gl.DRAW_FRAMEBUFFER, null);
      } else {
        gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGB, W, H, 0, gl.RGB, gl.UNSIGNED_BYTE, null);
      }
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
    }
    if (k.fb) gl.bindFramebuffer(gl.DRAW_FRAMEBUFFER, k.fb);
    else gl.bindTexture(gl.TEXTURE_2D, k.tex);
    for (var i = 0, bx = boxes >> 2; i < nboxes; ++i, bx += 4) {
      var x0 = HEAP32[bx], y0 = H - HEAP32[bx + 3], x1 = HEAP32[bx + 2], y1 = H - HEAP32[bx + 1];
      if (x1 <= x0 || y1 <= y0) continue;
      // the copy's rows run from the bottom, as the canvas's do
      if (k.fb) gl.blitFramebuffer(x0, y0, x1, y1, x0, y0, x1, y1, gl.COLOR_BUFFER_BIT, gl.NEAREST);
      else gl.copyTexSubImage2D(gl.TEXTURE_2D, 0, x0, y0, x0, y0, x1 - x0, y1 - y0);
    }
    if (k.fb) gl.bindFramebuffer(gl.DRAW_FRAMEBUFFER, null);
    if (c) c.kept += c.calls - calls;
  },

  // A frame darkened over the scene kept aside (a fade, a veil changing its darkness). A fill
  // draws the scene whole; otherwise only the scene's boxes that changed are drawn again. The
  // copy takes the keep boxes (x0, y0, x1, y1 each), then goes into the canvas darkened (a fill
  // draws the veil itself), and the draws over the veil follow as in the frame drawn whole, so the
  // pixels are that frame's. scene/nscene: the scene's batches; runs and boxes (x0, y0, x1, y1,
  // first run, runs) as in eco_draw; veil: the dimmer's batches; over: the batches after it.
  eco_draw_aside__deps: ['$ECO', 'eco_keep'],
  eco_draw_aside: function (verts, nverts, scene, nscene, runs, boxes, nboxes, keep, nkeep, veil, nveil, over, nover,
                            scale, ox, oy, fill, dim) {
    var gl = ECO.gl;
    if (!gl || ECO.contextLost) return;
    var W = ECO.canvas.width, H = ECO.canvas.height;
    gl.viewport(0, 0, W, H);
    gl.clearColor(0, 0, 0, 1);
    gl.uniform2f(ECO.uVp, W, H);
    gl.uniform3f(ECO.uXf, scale, ox, oy);
    gl.bindBuffer(gl.ARRAY_BUFFER, ECO.buf);
    gl.bufferData(gl.ARRAY_BUFFER, HEAPU8.subarray(verts, verts + nverts * 20), gl.STREAM_DRAW);
    function draw(b, n) {
      for (var i = 0; i < n; ++i, b += 3) {
        var t = ECO.textures[HEAP32[b]];
        if (!t) continue;
        gl.bindTexture(gl.TEXTURE_2D, t);
        gl.drawArrays(gl.TRIANGLES, HEAP32[b + 1], HEAP32[b + 2]);
      }
    }
    if (fill) {
      gl.clear(gl.COLOR_BUFFER_BIT);
      draw(scene >> 2, nscene);
    } else if (nboxes > 0) {
      gl.enable(gl.SCISSOR_TEST);
      for (var i = 0, bx = boxes >> 2; i < nboxes; ++i, bx += 6) {
        var x0 = HEAP32[bx], y0 = HEAP32[bx + 1], x1 = HEAP32[bx + 2], y1 = HEAP32[bx + 3];
        gl.scissor(x0, H - y1, x1 - x0, y1 - y0);
        gl.clear(gl.COLOR_BUFFER_BIT);
        draw((runs >> 2) + 3 * HEAP32[bx + 4], HEAP32[bx + 5]);
      }
      gl.disable(gl.SCISSOR_TEST);
    }
    _eco_keep(keep, nkeep);
    if (fill) {
      draw(veil >> 2, nveil);
    } else {
      ECO.putCopy(255 - dim);
      gl.uniform3f(ECO.uXf, scale, ox, oy);
    }
    ECO.lost = false;  // every pixel of the canvas was put there this frame
    draw(over >> 2, nover);
  },

  // The copy kept aside is not wanted any more.
  eco_kept_free__deps: ['$ECO'],
  eco_kept_free: function () {
    var k = ECO.kept;
    if (!k) return;
    if (ECO.gl && k.restores === ECO.restores && !ECO.contextLost) {
      ECO.gl.deleteTexture(k.tex);
      if (k.fb) ECO.gl.deleteFramebuffer(k.fb);
    }
    ECO.kept = null;
  },

  // How many times a lost context came back: each time every texture is gone.  // How many times a lost context came back: each time every texture is gone.
  eco_context_restores__deps: ['$ECO'],
  eco_context_restores: function () { return ECO.restores; },

  // Whether the canvas lost what it showed (a resize, a lost context) since it was last drawn whole.
  eco_canvas_lost__deps: ['$ECO'],
  eco_canvas_lost: function () { return ECO.lost ? 1 : 0; },

  // The check of drawing in part: every WebGL call is counted, and each frame drawn in part or
  // not at all is drawn whole as well, over the same canvas, and the pixels compared.
  eco_damage_check__deps: ['$ECO'],
  eco_damage_check: function (on) {
    var gl = ECO.gl;
    ECO.check = { calls: 0, kept: 0, atPresent: 0, keptAtPresent: 0, checked: 0, differ: 0, sameWithCalls: 0,
                  restWithCalls: 0, first: '' };
    if (!on || !gl || gl.counted) return;
    gl.counted = true;
    for (var k in gl) {
      if (typeof gl[k] !== 'function') continue;
      (function (name, real) {
        gl[name] = function () { ECO.check.calls++; return real.apply(gl, arguments); };
      })(k, gl[k]);
    }
  },

  eco_present_begin__deps: ['$ECO'],
  eco_present_begin: function () {
    ECO.check.atPresent = ECO.check.calls;
    ECO.check.keptAtPresent = ECO.check.kept;
  },

  // kind 0: the frame was not drawn at all, 1: drawn in part, 2: drawn whole from vertices that the
  // frame built once more gave otherwise. verts and batches are the whole frame's, from that build.
  eco_check__deps: ['$ECO', 'eco_draw'],
  eco_check: function (verts, nverts, batches, nbatches, scale, ox, oy, kind) {
    var c = ECO.check, gl = ECO.gl;
    if (ECO.contextLost) return;
    // a frame not drawn leaves the canvas alone; the copy kept aside may still take rows of it
    if (kind === 0 && c.calls - c.kept !== c.atPresent - c.keptAtPresent) c.sameWithCalls++;
    if (kind === 0 && c.calls !== c.atPresent) c.restWithCalls++;
    var W = ECO.canvas.width, H = ECO.canvas.height;
    var kept = new Uint8Array(W * H * 4), whole = new Uint8Array(W * H * 4);
    gl.readPixels(0, 0, W, H, gl.RGBA, gl.UNSIGNED_BYTE, kept);
    _eco_draw(verts, nverts, batches, nbatches, scale, ox, oy, 0, 0);
    gl.readPixels(0, 0, W, H, gl.RGBA, gl.UNSIGNED_BYTE, whole);
    c.checked++;
    for (var i = 0; i < kept.length; i += 4) {
      if (kept[i] !== whole[i] || kept[i + 1] !== whole[i + 1] || kept[i + 2] !== whole[i + 2]) {
        c.differ++;
        var p = i >> 2;
        if (!c.first) c.first = ['not drawn', 'drawn in part', 'built again'][kind] + ' at ' + (p % W) + ',' + (H - 1 - Math.floor(p / W));
        break;
      }
    }
  },

  // Fetches and decodes a picture in the browser; state[id] becomes 1 when drawable, 2 if it failed.
  eco_tex_load__deps: ['$ECO'],
  eco_tex_load: function (id, urlPtr, state, pixels) {
    var url = ECO.file(UTF8ToString(urlPtr));
    var gl = ECO.gl, restores = ECO.restores;
    function upload(img) {
      // a context lost or given back meanwhile: the game asks again for what it still wants
      if (ECO.contextLost || restores !== ECO.restores) {
        if (img.close) img.close();
        return;
      }
      var t = gl.createTexture();
      gl.bindTexture(gl.TEXTURE_2D, t);
      gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, true);
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, img);
      gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
      HEAP32[(pixels >> 2) + id] = img.width * img.height;
      if (img.close) img.close();
      ECO.textures[id] = t;
      HEAPU8[state + id] = 1;
    }
    function fail() { if (restores === ECO.restores) HEAPU8[state + id] = 2; }
    if (window.createImageBitmap) {
      fetch(url).then(function (r) {
        if (!r.ok) throw new Error(r.status);
        return r.blob();
      }).then(function (b) {
        if (Module.onPictureBytes) Module.onPictureBytes(b.size);
        // an ImageBitmap is uploaded as it is (the unpack flags do not apply): premultiplied here
        return createImageBitmap(b, { premultiplyAlpha: 'premultiply', colorSpaceConversion: 'none' });
      }).then(upload).catch(fail);
    } else {
      var img = new Image();
      img.onload = function () { upload(img); };
      img.onerror = fail;
      img.src = url;
    }
  },

  eco_tex_free__deps: ['$ECO'],
  eco_tex_free: function (id) {
    if (ECO.textures[id]) ECO.gl.deleteTexture(ECO.textures[id]);
    delete ECO.textures[id];
  },

  // A page of glyphs: two bytes a texel, both the glyph's coverage (white, premultiplied).
  eco_tex_alpha__deps: ['$ECO'],
  eco_tex_alpha: function (id, w, h, anew, y, rows, data) {
    var gl = ECO.gl;
    var t = ECO.textures[id];
    if (!t) {
      t = ECO.textures[id] = gl.createTexture();
      gl.bindTexture(gl.TEXTURE_2D, t);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
      anew = 1;
    }
    gl.bindTexture(gl.TEXTURE_2D, t);
    gl.pixelStorei(gl.UNPACK_ALIGNMENT, 1);
    // made anew it is empty (WebGL clears it); only the rows that changed go up
    if (anew) gl.texImage2D(gl.TEXTURE_2D, 0, gl.LUMINANCE_ALPHA, w, h, 0, gl.LUMINANCE_ALPHA, gl.UNSIGNED_BYTE, null);
    if (rows > 0)
      gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, y, w, rows, gl.LUMINANCE_ALPHA, gl.UNSIGNED_BYTE,
                       HEAPU8.subarray(data, data + w * rows * 2));
    gl.pixelStorei(gl.UNPACK_ALIGNMENT, 4);
  },

  eco_sound_init__deps: ['$ECO'],
  eco_sound_init: function (id, urlPtr) {
    ECO.sounds[id] = { url: ECO.file(UTF8ToString(urlPtr)), gain: 1, wanted: false, loop: false, asked: 0 };
  },

  eco_sound_play__deps: ['$ECO'],
  eco_sound_play: function (id, loop, gain) {
    var s = ECO.sounds[id];
    if (!s || !ECO.audio) return;
    s.wanted = true;
    s.loop = !!loop;
    s.gain = gain;
    s.asked = performance.now();
    if (s.buffer) ECO.startSound(id);
    else ECO.loadSound(id);
  },

  eco_sound_stop__deps: ['$ECO'],
  eco_sound_stop: function (id) {
    var s = ECO.sounds[id];
    if (!s) return;
    s.wanted = false;
    if (s.src) { try { s.src.stop(); } catch (e) {} s.src = null; }
  },

  eco_sound_gain__deps: ['$ECO'],
  eco_sound_gain: function (id, gain) {
    var s = ECO.sounds[id];
    if (!s) return;
    s.gain = gain;
    if (s.gainNode) s.gainNode.gain.value = gain;
  },

  // Sounds download while the player looks at the title.
  eco_sound_fetch_all__deps: ['$ECO'],
  eco_sound_fetch_all: function () {
    for (var i = 0; i < ECO.sounds.length; ++i) ECO.loadSound(i);
  },

  eco_voice_play__deps: ['$ECO'],
  eco_voice_play: function (urlPtr, gain) {
    var v = ECO.voice, a = ECO.audio, url = ECO.file(UTF8ToString(urlPtr));
    ECO.voiceStop();
    v.gain = gain;
    if (!a) return;
    var token = v.token;
    for (var i = 0; i < v.cache.length; ++i) {
      if (v.cache[i].url === url) { ECO.voiceStart(url, v.cache[i].buffer, token); return; }
    }
    fetch(url).then(function (r) {
      if (!r.ok) throw new Error(r.status);
      return r.arrayBuffer();
    }).then(function (data) {
      return new Promise(function (ok, fail) { a.decodeAudioData(data, ok, fail); });
    }).then(function (b) {
      v.cache.push({ url: url, buffer: b });
      if (v.cache.length > 4) v.cache.shift();
      ECO.voiceStart(url, b, token);
    }).catch(function () {});
  },

  eco_speak__deps: ['$ECO'],
  eco_speak: function (wordsPtr, gain) {
    var synth = window.speechSynthesis, a = ECO.audio;
    // before the first touch the browser would not let it out either
    if (!synth || !window.SpeechSynthesisUtterance || !a || a.state !== 'running') return 0;
    var words = UTF8ToString(wordsPtr);
    ECO.voiceStop();
    try {
      var u = new SpeechSynthesisUtterance(words);
      u.lang = document.documentElement.lang || 'en';
      u.volume = gain;
      u.rate = 0.95;
      var until = performance.now() + 1500 + 120 * words.length;
      u.onend = u.onerror = function () { if (ECO.speechUntil === until) ECO.speechUntil = 0; };
      ECO.speechUntil = until;
      synth.speak(u);
      return 1;
    } catch (e) {
      ECO.speechUntil = 0;
      return 0;
    }
  },

  eco_speaking__deps: ['$ECO'],
  eco_speaking: function () {
    if (ECO.speechUntil && performance.now() >= ECO.speechUntil) ECO.speechUntil = 0;
    return ECO.speechUntil ? 1 : 0;
  },

  eco_voice_stop__deps: ['$ECO'],
  eco_voice_stop: function () { ECO.voiceStop(); },

  eco_voice_gain__deps: ['$ECO'],
  eco_voice_gain: function (gain) {
    ECO.voice.gain = gain;
    if (ECO.voice.node) ECO.voice.node.gain.value = gain;
  },

  eco_keyboard__deps: ['$ECO'],
  eco_keyboard: function (show) {
    var f = ECO.field;
    ECO.keyboardWanted = !!show;
    if (!f) return;
    // out of the Tab order and of what assistive technology reads, except while it takes a name
    if (show) { f.removeAttribute('aria-hidden'); f.tabIndex = 0; }
    else { f.setAttribute('aria-hidden', 'true'); f.tabIndex = -1; }
    if (show) {
      if (document.activeElement !== f) { f.value = ' '; f.focus({ preventScroll: true }); }
    } else if (document.activeElement === f) {
      f.blur();
    }
  },

  eco_fullscreen__deps: ['$ECO'],
  eco_fullscreen: function (on) {
    ECO.fullscreen = !!on;
    if (on && !ECO.fullscreenElement()) ECO.enterFullscreen(false);
    if (!on && ECO.fullscreenElement()) ECO.exitFullscreen();
  },

  // Local storage; null when the browser refuses it.
  // The value's UTF-8 bytes after their count (4 bytes, little-endian), so a NUL in it is kept;
  // TextEncoder writes a lone surrogate as U+FFFD and leaves the next character alone.
  eco_storage_get__deps: ['$ECO'],
  eco_storage_get: function (keyPtr) {
    var st = ECO.storage(), v = null;
    try { v = st ? st.getItem(UTF8ToString(keyPtr)) : null; } catch (e) { v = null; }
    if (v === null) return 0;
    var bytes = new TextEncoder().encode(v);
    var p = _malloc(bytes.length + 4);
    HEAPU32[p >> 2] = bytes.length;
    HEAPU8.set(bytes, p + 4);
    return p;
  },

  // One value copied as the browser holds it: a copy kept aside is the original, whatever it holds.
  eco_storage_copy__deps: ['$ECO'],
  eco_storage_copy: function (fromPtr, toPtr) {
    var st = ECO.storage();
    try {
      var v = st ? st.getItem(UTF8ToString(fromPtr)) : null;
      if (v === null) return 0;
      st.setItem(UTF8ToString(toPtr), v);
      return 1;
    } catch (e) { return 0; }
  },

  // Another tab's save moves this key: the game takes its progress, and the page says once that
  // the game is open twice.
  eco_storage_watch__deps: ['$ECO'],
  eco_storage_watch: function (keyPtr) {
    var key = UTF8ToString(keyPtr);
    window.addEventListener('storage', function (e) {
      if (e.key !== key || e.newValue === null) return;
      ECO.events.push(9, 0, 0, 0);
      if (!ECO.otherTabSaid) {
        ECO.otherTabSaid = true;
        ECO.notice('EcoCaptain is open in another tab too. Missions won in either tab are kept.');
      }
    });
  },

  eco_storage_set__deps: ['$ECO'],
  eco_storage_set: function (keyPtr, valPtr) {
    var st = ECO.storage();
    try {
      if (!st) throw new Error('no storage');
      var key = UTF8ToString(keyPtr), value = UTF8ToString(valPtr);
      st.setItem(key, value);
      if (Module.onStored) Module.onStored(key, value);
      return 1;
    } catch (e) {
      if (!ECO.storageSaid) {
        ECO.storageSaid = true;
        ECO.notice('This browser does not let the game keep your progress. You can play on, but it will be gone when you close the page.');
      }
      return 0;
    }
  },

  eco_storage_remove__deps: ['$ECO'],
  eco_storage_remove: function (keyPtr) {
    var st = ECO.storage();
    try { if (st) st.removeItem(UTF8ToString(keyPtr)); } catch (e) {}
  },

  // The page's loading bar and the test hook hear about the game here.
  eco_report: function (kindPtr, value) {
    var kind = UTF8ToString(kindPtr);
    if (Module.onGameReport) Module.onGameReport(kind, value);
  },
});
