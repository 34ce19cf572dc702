
export default class FirstFramesExtension extends Extension {
    enable() {
        this._firstFrames = new FirstFrames();
        this._firstFrames.enable();
    }

    disable() {
        this._firstFrames.disable();
        this._firstFrames = null;
    }
}
