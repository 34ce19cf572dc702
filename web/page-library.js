// The calls the C++ side makes into the page (Page.h), as emscripten links them: each turns its
// arguments from the wasm memory into JavaScript values and hands them to page.js. Newer
// emscripten (Debian 13's) names the way in addToLibrary; older (Debian 12's) has only mergeInto.
'use strict';

const addPageCalls = typeof addToLibrary === 'function' ? addToLibrary : function (calls) {
    mergeInto(LibraryManager.library, calls);
};

addPageCalls({
    pageSetWindow: function (caption, length, width, height, background) {
        arrayPage.setWindow(arrayPage.utf16(HEAPU8, caption, length), width, height, background);
    },
    pageAddButton: function (index, caption, length, left, top, width, height, face, border,
                             pressed, focus, points) {
        arrayPage.addButton(index, arrayPage.utf16(HEAPU8, caption, length), left, top, width,
                            height, face, border, pressed, focus, points);
    },
    pageFocusButton: function (index) {
        arrayPage.focusButton(index);
    },
    pageStopButtons: function () {
        arrayPage.stopButtons();
    },
    pageTextAdvance: function (text, length, bold, points) {
        return arrayPage.advance(arrayPage.utf16(HEAPU8, text, length), bold, points);
    },
    pageTextHeight: function (bold, points) {
        return arrayPage.metrics(bold, points).height;
    },
    pageLineHeight: function (bold, points) {
        return arrayPage.metrics(bold, points).lineHeight;
    },
    pageViewHeight: function () {
        return arrayPage.viewHeight();
    },
    pageSizeCanvas: function (width, height) {
        arrayPage.sizeCanvas(width, height);
    },
    pageBeginArea: function (left, top, right, bottom, background) {
        arrayPage.beginArea(left, top, right, bottom, background);
    },
    pageEndArea: function () {
        arrayPage.endArea();
    },
    pageDrawText: function (text, length, bold, points, left, top, color) {
        arrayPage.drawText(arrayPage.utf16(HEAPU8, text, length), bold, points, left, top, color);
    },
    pageAnnounce: function (text, length) {
        arrayPage.announce(arrayPage.utf16(HEAPU8, text, length));
    },
    pageReportError: function (text) {
        arrayPage.reportError(arrayPage.utf8(HEAPU8, text));
    },
    pageOfferStepping: function () {
        arrayPage.offerStepping();
    },
    pageOpenStepping: function () {
        arrayPage.openStepping();
    },
    pageAddAlgorithmLine: function (text, length) {
        arrayPage.addAlgorithmLine(arrayPage.utf16(HEAPU8, text, length));
    },
    pageShowStepSentence: function (text, length) {
        arrayPage.showStepText('step-sentence', arrayPage.utf16(HEAPU8, text, length));
    },
    pageShowStepCount: function (text, length) {
        arrayPage.showStepText('step-count', arrayPage.utf16(HEAPU8, text, length));
    },
    pageShowVariable: function (index, name, nameLength, value, valueLength) {
        arrayPage.showVariable(index, arrayPage.utf16(HEAPU8, name, nameLength),
                               arrayPage.utf16(HEAPU8, value, valueLength));
    },
    pageShowElements: function (count, current) {
        arrayPage.showElements(count, current);
    },
    pageShowElement: function (index, text, length) {
        arrayPage.showElement(index, arrayPage.utf16(HEAPU8, text, length));
    },
    pageShowAlgorithmLine: function (index) {
        arrayPage.showAlgorithmLine(index);
    },
    pageClearStepHistory: function () {
        arrayPage.clearStepHistory();
    },
    pageAddStepHistory: function (text, length) {
        arrayPage.addStepHistory(arrayPage.utf16(HEAPU8, text, length));
    },
    pageShowSteppingControls: function (running, showing, pace, length) {
        arrayPage.showSteppingControls(running, showing, arrayPage.utf16(HEAPU8, pace, length));
    },
    pageStartStepTimer: function (milliseconds) {
        arrayPage.startStepTimer(milliseconds);
    },
    pageStopStepTimer: function () {
        arrayPage.stopStepTimer();
    },
});
