// Standard input, read whole, as the file /keys of Emscripten's memory file
// system: the headless platform reads its keys from there.
Module.preRun = (Module.preRun || []).concat(function () {
  FS.writeFile('/keys', require('fs').readFileSync(0));
});
