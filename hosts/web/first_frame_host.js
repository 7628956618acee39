// The page's JavaScript host as trivelo-first-frame needs it under node: no sound, and no
// text measured (first_frame.cpp says why the first frame needs none).
Module.host = {
  soundStart() {},
  soundStopAll() {},
  soundGains() {},
  textWidth: () => 0,
};
