// The page's side of the desktop host's command bridge, installed in the top frame before the
// page's own scripts run. Every call is one message on a reply-capable handler; the answer is
// the command's JSON value, or a rejection with its error text. A call whose `contents` are
// bytes goes instead to the host's page extension, which writes them straight from the array
// into the file the host opened for them; a file read goes to the extension too, which answers
// the file's bytes as an array. An image is never turned into text. The host does not start
// without its extension.
// The host appends the call of this function with the run's token, which frames without this
// script cannot know, and the names of the extension's functions.
(function installTillwickHost(token, writeFunction, readFunction) {
  const channel = window.webkit.messageHandlers.tillwick;
  // Given by the extension to the top frame only, and kept from the page's own scripts.
  const writeFile = window[writeFunction];
  const readFile = window[readFunction];
  delete window[writeFunction];
  delete window[readFunction];
  function write(command, { contents, ...args }) {
    return new Promise((resolve, reject) =>
      writeFile(JSON.stringify({ token, command, args }), contents, (error, answer) =>
        error === null ? resolve(JSON.parse(answer)) : reject(new Error(error)),
      ),
    );
  }
  function read(command, args) {
    return new Promise((resolve, reject) =>
      readFile(JSON.stringify({ token, command, args }), (error, answer) =>
        error === null ? resolve(answer instanceof Uint8Array ? answer : JSON.parse(answer)) : reject(new Error(error)),
      ),
    );
  }
  function invoke(command, args = {}) {
    if (command === 'plugin:fs|read_file') return read(command, args);
    if (args?.contents instanceof Uint8Array) return write(command, args);
    return channel.postMessage({ token, command, args });
  }
  Object.defineProperty(window, '__TILLWICK_HOST__', { value: Object.freeze({ invoke }) });
})
