// A W3C WebDriver session spoken with plain fetch: elements found by CSS or XPath and clicked,
// keys pressed as real key events, and scripts only to read what the page shows.
const elementKey = 'element-6066-11e4-a52e-4f735466cecf';
const controlKey = '\uE009';
export const enterKey = '\uE007';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Longer than any find waits, so that only a driver that never answers runs into it.
const answerTimeoutMs = 60_000;

async function send(method, url, body, timeoutMs = answerTimeoutMs) {
  const response = await fetch(url, {
    method,
    headers: { 'Content-Type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
    signal: AbortSignal.timeout(timeoutMs),
  }).catch((error) => {
    throw new Error(`${method} ${url}: ${error.message}`);
  });
  const { value } = await response.json();
  if (!response.ok) throw new Error(`${method} ${url}: ${value?.error}: ${value?.message}`);
  return value;
}

// The key events of `text`, one key after another, `delay` ms apart.
function typed(text, delay) {
  return [...text].flatMap((key, index) => [
    ...(index > 0 && delay ? [{ type: 'pause', duration: delay }] : []),
    { type: 'keyDown', value: key },
    { type: 'keyUp', value: key },
  ]);
}

// XPath for the button labelled `label` inside an element of class `scope`.
export const buttonIn = (scope, label) =>
  `//*[contains(concat(' ', @class, ' '), ' ${scope} ')]//button[normalize-space(.) = '${label}']`;

export class WebDriverSession {
  // A new session, which launches the browser the capabilities name.
  static async start(driverUrl, capabilities, { timeoutMs } = {}) {
    const { sessionId } = await send(
      'POST',
      `${driverUrl}/session`,
      { capabilities: { alwaysMatch: capabilities } },
      timeoutMs,
    );
    const session = new WebDriverSession(`${driverUrl}/session/${sessionId}`);
    // A find waits this long for its element to appear.
    await session.#call('POST', '/timeouts', { implicit: 20_000 });
    return session;
  }

  #url;

  constructor(url) {
    this.#url = url;
  }

  #call(method, path, body) {
    return send(method, this.#url + path, body);
  }

  // `selector` is CSS, or XPath when it starts with "/".
  async find(selector) {
    const using = selector.startsWith('/') ? 'xpath' : 'css selector';
    const element = await this.#call('POST', '/element', { using, value: selector });
    return element[elementKey];
  }

  async click(selector) {
    await this.#call('POST', `/element/${await this.find(selector)}/click`, {});
  }

  async #keys(actions) {
    await this.#call('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions }] });
    await this.#call('DELETE', '/actions');
  }

  // Types into the focused element, key after key, each sent once the page has taken the last.
  type(text, { delay = 0 } = {}) {
    return this.#keys(typed(text, delay));
  }

  // All of `text`'s keys at once into the element, as a wedge scanner queues them: their time
  // stamps keep the sender's spacing however long the page takes over each.
  async burst(selector, text) {
    await this.#call('POST', `/element/${await this.find(selector)}/value`, { text });
  }

  // Types `text` into the element one key per command, so that each key reaches the page on
  // its own, as a person's do (a burst sends them all in one).
  async typeInto(selector, text) {
    const element = await this.find(selector);
    for (const key of text) await this.#call('POST', `/element/${element}/value`, { text: key });
  }

  press(key) {
    return this.#keys(typed(key, 0));
  }

  // Ctrl held around `key`.
  pressWithControl(key) {
    return this.#keys([{ type: 'keyDown', value: controlKey }, ...typed(key, 0), { type: 'keyUp', value: controlKey }]);
  }

  async resizeWindow(width, height) {
    await this.#call('POST', '/window/rect', { width, height });
  }

  // The value the function body `script` returns in the page.
  read(script, ...args) {
    return this.#call('POST', '/execute/sync', { script, args });
  }

  // Waits until `script` returns something truthy, and returns it.
  async waitFor(script, what, timeoutMs = 20_000) {
    for (const start = Date.now(); ; await sleep(100)) {
      const value = await this.read(script);
      if (value) return value;
      if (Date.now() - start > timeoutMs) throw new Error(`timed out waiting for ${what}`);
    }
  }

  end() {
    return this.#call('DELETE', '');
  }
}
