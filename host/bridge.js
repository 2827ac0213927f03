// The page's side of the desktop host's command bridge, installed in the top frame before the
// page's own scripts run. Every call is one message on a reply-capable handler; the answer is
// the command's JSON value, or a rejection with its error text. A call whose `contents` are
// bytes is instead a POST of those bytes to the host's call address, the message's fields in
// headers, so an image is never turned into text. The host appends the call of this function
// with the run's token, which frames without this script cannot know, and the call address.
(function installTillwickHost(token, callAddress) {
  const channel = window.webkit.messageHandlers.tillwick;
  const post = window.fetch.bind(window);
  async function send(command, { contents, ...args }) {
    const answer = await post(callAddress, {
      method: 'POST',
      body: contents,
      headers: {
        'Tillwick-Token': token,
        'Tillwick-Command': command,
        'Tillwick-Args': encodeURIComponent(JSON.stringify(args)),
        'Tillwick-Length': String(contents.byteLength),
      },
    });
    const text = await answer.text();
    if (!answer.ok) throw new Error(text);
    return JSON.parse(text);
  }
  const invoke = (command, args = {}) =>
    args?.contents instanceof Uint8Array ? send(command, args) : channel.postMessage({ token, command, args });
  Object.defineProperty(window, '__TILLWICK_HOST__', { value: Object.freeze({ invoke }) });
})
