
function init() {
    return new FirstFrames();
}
