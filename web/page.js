// The page around the window: it loads the face, starts the C++ side once both are ready, and
// does for it what only the browser can (page-library.js forwards its calls here). It keeps no
// state of the program's own: what is printed where is the C++ side's business.
'use strict';

// The face the text is printed in, shipped with the page. Text measured before it has loaded
// would keep the fallback face's widths for good, so nothing is measured until it has. The
// family is the page's own name for the file (the font itself is unchanged), so that the button's
// caption, in the regular weight the page does not ship, takes an installed face instead.
const faceFamily = 'Array Elements Liberation Sans Bold';
const facePromise = new FontFace(faceFamily, 'url(' + document.documentElement.dataset.face + ')',
                                 {weight: 'bold'}).load().then(function (face) {
    document.fonts.add(face);
});

const arrayPage = {
    client: null,
    canvas: null,
    context: null,
    buttons: [],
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

    setWindow: function (caption, width, height, background) {
        document.title = caption;
        this.client.style.width = width + 'px';
        this.client.style.minHeight = height + 'px';
        this.client.style.background = this.colour(background);
    },
    addButton: function (index, caption, left, top, width, height, face, border, pressed, focus,
                         points) {
        const button = document.createElement('button');
        button.type = 'button';
        button.textContent = caption;
        const style = button.style;
        style.left = left + 'px';
        style.top = top + 'px';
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

    // The backing store has a pixel for every device pixel; drawing is in CSS pixels.
    sizeCanvas: function (width, height) {
        const ratio = window.devicePixelRatio || 1;
        this.canvas.width = Math.round(width * ratio);
        this.canvas.height = Math.round(height * ratio);
        this.canvas.style.width = width + 'px';
        this.canvas.style.height = height + 'px';
        this.client.style.height = height + 'px';
        this.context.setTransform(this.canvas.width / width, 0, 0, this.canvas.height / height, 0,
                                  0);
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

    // As tall as the view below the client area's top, less the margin under it.
    viewHeight: function () {
        return Math.floor(window.innerHeight - 2 * this.client.offsetTop);
    },
    followPixelRatio: function () {
        const self = this;
        window.matchMedia('(resolution: ' + window.devicePixelRatio + 'dppx)')
            .addEventListener('change', function () {
                Module._webResize(self.viewHeight());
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
        Module._webStart(this.viewHeight());
        performance.mark('window shown');
        // Once the window is painted, while the page waits for the first press.
        setTimeout(function () {
            Module._webPrepare();
        }, 0);
        window.addEventListener('resize', function () {
            Module._webResize(self.viewHeight());
        });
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

// Once visited over https or from localhost, the site works offline too.
if ('serviceWorker' in navigator && location.protocol !== 'file:' &&
    !document.documentElement.hasAttribute('data-single-file')) {
    navigator.serviceWorker.register('service-worker.js').catch(function () {});
}
