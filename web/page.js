// The page around the window: it loads the face, starts the C++ side once both are ready, and
// does for it what only the browser can (page-library.js forwards its calls here). It keeps no
// state of the program's own: what is printed where is the C++ side's business.
'use strict';

// The face the text is printed in, shipped with the page. Text measured before it has loaded
// would keep the fallback face's widths for good, so nothing is measured until it has. The
// family is the face's own (a part of Liberation Sans Bold, renamed), so that the button's
// caption, in the regular weight the page does not ship, takes an installed face instead.
const faceFamily = 'Array Elements Sans';
const facePromise = new FontFace(faceFamily, 'url(' + document.documentElement.dataset.face + ')',
                                 {weight: 'bold'}).load().then(function (face) {
    document.fonts.add(face);
});

const arrayPage = {
    client: null,
    canvas: null,
    context: null,
    buttons: [],
    started: false,
    stepping: null,
    stepTimer: null,
    currentLine: -1,
    historyGrew: false,
    scrollingLists: false,
    // The form's width, and how many CSS pixels a pixel of it takes: 1 where the view has room for
    // the whole window, less where it is narrower (a phone's), as the page's style sizes the box.
    formWidth: 0,
    scale: 1,
    background: '#ffffff',
    redrawing: false,
    fontMetrics: new Map(),
    decoder16: new TextDecoder('utf-16le'),
    decoder8: new TextDecoder(),

    utf16: function (memory, address, length) {
        return this.decoder16.decode(memory.subarray(address, address + 2 * length));
    },
    utf8: function (memory, address) {
        const end = memory.indexOf(0, address);
        return this.decoder8.decode(memory.subarray(address, end));
    },
    colour: function (rgb) {
        return '#' + rgb.toString(16).padStart(6, '0');
    },
    font: function (bold, points) {
        return (bold ? 'bold ' : '') + (points * 96 / 72) + 'px "' + faceFamily + '", sans-serif';
    },

    // The client area's box has its size from the page's style before the program starts, so
    // that nothing moves as it does: these are the same sizes, in the form's pixels.
    setWindow: function (caption, width, height, background) {
        document.title = caption;
        this.formWidth = width;
        this.background = this.colour(background);
        this.client.style.background = this.background;
    },
    addButton: function (index, caption, left, top, width, height, face, border, pressed, focus,
                         points) {
        const button = document.createElement('button');
        button.type = 'button';
        button.textContent = caption;
        // Placed and drawn at the window's scale (the style scales it), as the canvas is.
        const style = button.style;
        style.left = 'calc(' + left + 'px * var(--scale))';
        style.top = 'calc(' + top + 'px * var(--scale))';
        style.width = width + 'px';
        style.height = height + 'px';
        style.font = (points * 96 / 72) + 'px "Liberation Sans", Arimo, Arial, sans-serif';
        style.setProperty('--face', this.colour(face));
        style.setProperty('--border', this.colour(border));
        style.setProperty('--pressed', this.colour(pressed));
        style.setProperty('--focus', this.colour(focus));
        button.addEventListener('click', function () {
            Module._webPress(index);
        });
        this.client.appendChild(button);
        this.buttons[index] = button;
    },
    focusButton: function (index) {
        this.buttons[index].focus();
    },
    stopButtons: function () {
        for (const button of this.buttons) {
            button.disabled = true;
        }
        for (const button of document.querySelectorAll('#step-start, #stepping button')) {
            button.disabled = true;
        }
    },

    // The face's metrics as the browser lays text out in it: the line spacing is CSS's normal
    // line height, read once per font from a hidden line of text.
    metrics: function (bold, points) {
        const font = this.font(bold, points);
        let known = this.fontMetrics.get(font);
        if (known === undefined) {
            this.context.font = font;
            const measured = this.context.measureText('');
            const line = document.getElementById('line-measure');
            line.style.font = font;
            line.style.lineHeight = 'normal';
            known = {
                ascent: measured.fontBoundingBoxAscent,
                height: measured.fontBoundingBoxAscent + measured.fontBoundingBoxDescent,
                lineHeight: Math.round(line.getBoundingClientRect().height),
            };
            this.fontMetrics.set(font, known);
        }
        return known;
    },
    advance: function (text, bold, points) {
        this.context.font = this.font(bold, points);
        return this.context.measureText(text).width;
    },

    // Device pixels to a pixel of the form: the screen's ratio, the pinch zoom's (which the
    // screen's leaves out) and the window's scale; but never so many that the backing store
    // would pass largestCanvas pixels, as a tall view pinched far in could ask.
    deviceRatio: function (width, height) {
        const pinch = window.visualViewport ? window.visualViewport.scale : 1;
        const ratio = (window.devicePixelRatio || 1) * Math.max(1, pinch) * this.scale;
        const largestCanvas = 16777216;
        return Math.min(ratio, Math.sqrt(largestCanvas / (width * height)));
    },
    // The backing store has a pixel for every device pixel; drawing is in the form's pixels. The
    // canvas covers the form at its scale in whole CSS pixels (the last fraction past the client
    // area's edge, out of sight), as large on the page as its backing store on the screen: a
    // browser lays boxes out in fractions of a pixel, and shows a canvas pixel for pixel only
    // where its size comes out as whole device pixels.
    sizeCanvas: function (width, height) {
        const ratio = this.deviceRatio(width, height);
        const screenRatio = ratio / this.scale;
        // Not a pixel more for a product that rounding took a hair past a whole number.
        const cover = (length) => Math.ceil(length * this.scale - 1e-6);
        this.canvas.width = Math.round(cover(width) * screenRatio);
        this.canvas.height = Math.round(cover(height) * screenRatio);
        this.canvas.style.width = this.canvas.width / screenRatio + 'px';
        this.canvas.style.height = this.canvas.height / screenRatio + 'px';
        // Its last fraction of a pixel past the form is the window's background too.
        this.context.fillStyle = this.background;
        this.context.fillRect(0, 0, this.canvas.width, this.canvas.height);
        this.context.setTransform(ratio, 0, 0, ratio, 0, 0);
        this.context.textBaseline = 'alphabetic';
    },
    // Widened to whole device pixels, so that no pixel on its edge is half painted over.
    beginArea: function (left, top, right, bottom, background) {
        const transform = this.context.getTransform();
        const x = Math.floor(left * transform.a) / transform.a;
        const y = Math.floor(top * transform.d) / transform.d;
        const width = Math.ceil(right * transform.a) / transform.a - x;
        const height = Math.ceil(bottom * transform.d) / transform.d - y;
        this.context.save();
        this.context.beginPath();
        this.context.rect(x, y, width, height);
        this.context.clip();
        this.context.fillStyle = this.colour(background);
        this.context.fillRect(x, y, width, height);
    },
    endArea: function () {
        this.context.restore();
    },
    drawText: function (text, bold, points, left, top, color) {
        this.context.font = this.font(bold, points);
        this.context.fillStyle = this.colour(color);
        this.context.fillText(text, left, top + this.metrics(bold, points).ascent);
    },

    announce: function (words) {
        document.getElementById('spoken').textContent = words;
    },
    reportError: function (report) {
        const box = document.getElementById('error');
        box.textContent = report;
        box.hidden = false;
    },

    // The stepping region, «Ход выполнения»: made from its template at the first step, then shown
    // as the C++ side tells, part by part. Each text is written only when it changes, so that
    // nothing is laid out again for what stays.
    offerStepping: function () {
        const start = document.getElementById('step-start');
        start.addEventListener('click', function () {
            Module._webStep();
        });
        start.hidden = false;
    },
    openStepping: function () {
        const template = document.getElementById('stepping-template');
        const region = template.content.firstElementChild.cloneNode(true);
        this.client.after(region);
        const calls = {'step-next': '_webStep', 'step-finish': '_webFinishStepping',
                       'step-show': '_webToggleShowing', 'step-slower': '_webSlower',
                       'step-faster': '_webFaster'};
        for (const [id, call] of Object.entries(calls)) {
            document.getElementById(id).addEventListener('click', function () {
                Module[call]();
            });
        }
        this.stepping = {
            elements: document.getElementById('step-elements'),
            noArray: document.getElementById('step-no-array'),
            variables: document.getElementById('step-variables').tBodies[0],
            algorithm: document.getElementById('step-algorithm'),
            history: document.getElementById('step-history'),
            next: document.getElementById('step-next'),
        };
        // The region takes the place of «По шагам», and the focus it had.
        const start = document.getElementById('step-start');
        const hadFocus = document.activeElement === start;
        start.hidden = true;
        if (hadFocus) {
            this.stepping.next.focus();
        }
        // Beside the window's box, or kept at the bottom of the view, it is in view already;
        // below the box of a view too short for that, it comes into view.
        this.stepping.next.scrollIntoView({block: 'nearest'});
    },
    setText: function (element, text) {
        if (element.textContent !== text) {
            element.textContent = text;
        }
    },
    addAlgorithmLine: function (text) {
        const line = document.createElement('li');
        line.textContent = text;
        this.stepping.algorithm.appendChild(line);
    },
    showStepText: function (id, text) {
        this.setText(document.getElementById(id), text);
    },
    showVariable: function (index, name, value) {
        const rows = this.stepping.variables;
        while (rows.rows.length <= index) {
            const row = rows.insertRow();
            const heading = document.createElement('th');
            heading.scope = 'row';
            row.appendChild(heading);
            row.insertCell();
        }
        this.setText(rows.rows[index].cells[0], name);
        this.setText(rows.rows[index].cells[1], value);
    },
    // Marked for a screen reader and, not by colour alone, for the eye.
    mark: function (element, marked, kind) {
        if (marked) {
            element.setAttribute('aria-current', kind);
        } else {
            element.removeAttribute('aria-current');
        }
    },
    showElements: function (count, current) {
        const table = this.stepping.elements;
        const numbers = table.tHead.rows[0];
        const values = table.tBodies[0].rows[0];
        while (values.cells.length < count) {
            const number = document.createElement('th');
            number.scope = 'col';
            number.textContent = String(values.cells.length + 1);
            numbers.appendChild(number);
            values.insertCell();
        }
        while (values.cells.length > count) {
            numbers.lastElementChild.remove();
            values.lastElementChild.remove();
        }
        for (let index = 0; index < count; ++index) {
            this.mark(values.cells[index], index === current, 'true');
            numbers.cells[index].classList.toggle('current', index === current);
        }
        table.hidden = count === 0;
        this.stepping.noArray.hidden = count !== 0;
    },
    showElement: function (index, text) {
        this.setText(this.stepping.elements.tBodies[0].rows[0].cells[index], text);
    },
    showAlgorithmLine: function (index) {
        const lines = this.stepping.algorithm.children;
        for (let line = 0; line < lines.length; ++line) {
            this.mark(lines[line], line === index, 'step');
        }
        this.currentLine = index;
    },
    clearStepHistory: function () {
        this.stepping.history.replaceChildren();
    },
    addStepHistory: function (text) {
        const sentence = document.createElement('li');
        sentence.textContent = text;
        this.stepping.history.appendChild(sentence);
        this.historyGrew = true;
    },
    // The last of each showing.
    showSteppingControls: function (running, showing, pace) {
        const self = this;
        document.getElementById('step-show').setAttribute('aria-pressed', String(Boolean(showing)));
        document.getElementById('step-finish').setAttribute('aria-disabled', String(!running));
        this.setText(document.getElementById('step-pace'), pace);
        if (!this.scrollingLists) {
            this.scrollingLists = true;
            requestAnimationFrame(function () {
                self.scrollingLists = false;
                self.scrollLists();
            });
        }
    },
    // Where the exercise's lines scroll in a box of their own (beside the window), the current
    // one is kept in it, and the list of steps shows its newest; the page itself is never
    // scrolled for them. Once a frame, as it is laid out anyway, however many steps came in it.
    scrollLists: function () {
        const list = this.stepping.algorithm;
        if (this.currentLine >= 0 && list.scrollHeight > list.clientHeight) {
            const box = list.getBoundingClientRect();
            const line = list.children[this.currentLine].getBoundingClientRect();
            if (line.top < box.top) {
                list.scrollTop -= box.top - line.top;
            } else if (line.bottom > box.bottom) {
                list.scrollTop += line.bottom - box.bottom;
            }
        }
        if (this.historyGrew) {
            this.historyGrew = false;
            this.stepping.history.scrollTop = this.stepping.history.scrollHeight;
        }
    },
    startStepTimer: function (milliseconds) {
        const self = this;
        this.stopStepTimer();
        this.stepTimer = setTimeout(function () {
            self.stepTimer = null;
            Module._webShowNextStep();
        }, milliseconds);
    },
    stopStepTimer: function () {
        clearTimeout(this.stepTimer);
        this.stepTimer = null;
    },

    // The box the style gives the client area: as tall as the view below its top, less the
    // margin under it, in the form's pixels; its width sets the scale.
    viewHeight: function () {
        const box = this.client.getBoundingClientRect();
        this.scale = Math.min(1, box.width / this.formWidth);
        this.client.style.setProperty('--scale', String(this.scale));
        return Math.floor(box.height / this.scale);
    },
    // Drawn again at the new size and ratio once per frame, however many of the view's events
    // (a turn of the phone, a zoom, a pinch, a move to another screen) came in it.
    redraw: function () {
        const self = this;
        if (!this.redrawing) {
            this.redrawing = true;
            requestAnimationFrame(function () {
                self.redrawing = false;
                Module._webResize();
            });
        }
    },
    followPixelRatio: function () {
        const self = this;
        window.matchMedia('(resolution: ' + window.devicePixelRatio + 'dppx)')
            .addEventListener('change', function () {
                self.redraw();
                self.followPixelRatio();
            }, {once: true});
    },
    start: function () {
        const self = this;
        this.client = document.getElementById('client');
        this.canvas = document.getElementById('paper');
        this.context = this.canvas.getContext('2d', {alpha: false});
        // A click on the paper leaves the keyboard focus on the button, as on the desktop.
        this.canvas.addEventListener('mousedown', function (event) {
            event.preventDefault();
        });
        Module._webStart();
        this.started = true;
        performance.mark('window shown');
        // Once the window is painted, while the page waits for the first press.
        setTimeout(function () {
            Module._webPrepare();
        }, 0);
        const redraw = function () {
            self.redraw();
        };
        window.addEventListener('resize', redraw);
        if (window.visualViewport) {
            window.visualViewport.addEventListener('resize', redraw);
        }
        this.followPixelRatio();
    },
};

var Module = {
    onRuntimeInitialized: function () {
        facePromise.then(function () {
            arrayPage.start();
        }, function () {
            arrayPage.reportError('Шрифт Liberation Sans не загрузился: страницу не показать.');
        });
    },
};

// F1 opens the handbook as the «Справка» link does, where the browser lets the page have the key:
// from the stepping region, its own link, to the page on stepping.
// F8 steps, and Shift+F8 runs the rest, as «Шаг» and «До конца» do: F5, the desktop's key for
// the rest, reloads a page.
document.addEventListener('keydown', function (event) {
    if (event.ctrlKey || event.altKey || event.metaKey) {
        return;
    }
    if (event.key === 'F1') {
        event.preventDefault();
        const inRegion = document.activeElement.closest('#stepping') !== null;
        document.getElementById(inRegion ? 'step-help' : 'help').click();
    } else if (event.key === 'F8' && arrayPage.started) {
        event.preventDefault();
        if (event.shiftKey) {
            Module._webFinishStepping();
        } else {
            Module._webStep();
        }
    }
});

// Once visited over https or from localhost, the site works offline too.
if ('serviceWorker' in navigator && location.protocol !== 'file:' &&
    !document.documentElement.hasAttribute('data-single-file')) {
    navigator.serviceWorker.register('service-worker.js').catch(function () {});
}
