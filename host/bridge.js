// The page's side of the desktop host's command bridge, installed in the top frame before the
// page's own scripts run. Every call is one message on a reply-capable handler; the answer is
// the command's JSON value, or a rejection with its error text. The host appends the call of
// this function with the run's token, which frames without this script cannot know.
(function installTillwickHost(token) {
  const channel = window.webkit.messageHandlers.tillwick;
  const invoke = (command, args = {}) => channel.postMessage({ token, command, args });
  Object.defineProperty(window, '__TILLWICK_HOST__', { value: Object.freeze({ invoke }) });
})
