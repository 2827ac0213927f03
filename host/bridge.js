// The page's side of the desktop host's command bridge, installed in the top frame before the
// page's own scripts run. Every call is one message on a reply-capable handler; the answer is
// the command's JSON value, or a rejection with its error text. A call whose `contents` are
// bytes goes instead to the host's page extension, which writes them straight from the array
// into the file the host opened for them; a file read goes to the extension too, which answers
// the file's bytes as an array. Without the extension, both are POSTed to the host's call
// address, the message's fields in headers, a read answered with the bytes as the body. Either
// way an image is never turned into text.
// The host appends the call of this function with the run's token, which frames without this
// script cannot know, the call address and the names of the extension's functions.
(function installTillwickHost(token, callAddress, writeFunction, readFunction) {
  const channel = window.webkit.messageHandlers.tillwick;
  const post = window.fetch.bind(window);
  // Given by the extension to the top frame only, and kept from the page's own scripts.
  const writeFile = window[writeFunction];
  const readFile = window[readFunction];
  delete window[writeFunction];
  delete window[readFunction];
  if (typeof writeFile !== 'function') {
    console.warn('[host] The page extension is not loaded: bytes go to the host as requests');
  }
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
  async function send(command, { contents, ...args }) {
    const answer = await post(callAddress, {
      method: 'POST',
      body: contents,
      headers: {
        'Tillwick-Token': token,
        'Tillwick-Command': command,
        'Tillwick-Args': encodeURIComponent(JSON.stringify(args)),
        'Tillwick-Length': String(contents?.byteLength ?? 0),
      },
    });
    if (answer.ok && answer.headers.get('Tillwick-Bytes') === '1') {
      return new Uint8Array(await answer.arrayBuffer());
    }
    const text = await answer.text();
    if (!answer.ok) throw new Error(text);
    return JSON.parse(text);
  }
  function invoke(command, args = {}) {
    // A file read answers bytes, which only a request's body carries as they are.
    if (command === 'plugin:fs|read_file') return typeof readFile === 'function' ? read(command, args) : send(command, args);
    if (!(args?.contents instanceof Uint8Array)) return channel.postMessage({ token, command, args });
    return typeof writeFile === 'function' ? write(command, args) : send(command, args);
  }
  Object.defineProperty(window, '__TILLWICK_HOST__', { value: Object.freeze({ invoke }) });
})
