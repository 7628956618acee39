// The page's JavaScript host as the host cases need it under node: a page without audio
// makes no sound requests, and no case draws, so nothing is measured.
Module.host = {
  soundStart() {},
  soundStopAll() {},
  soundGains() {},
  textWidth: () => 0,
};
