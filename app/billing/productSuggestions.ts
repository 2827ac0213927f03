// Product names an outside service proposes for the cart, when the settings switch it on. Each
// request is numbered: only the reply to the latest one may change the suggestions.
import { SettingsStore } from '../database/SettingsStore';

export interface SuggestionReply {
  recommendations?: unknown;
}

export const suggestionDelayMs = 400;
const anyCustomer = 99; // the service is told no customer

// The parsed reply, or nothing when there is no endpoint or the request fails in any way.
export async function fetchAiRecommendations(
  customerId: number,
  recentPurchases: string[],
  endpoint: string | undefined,
): Promise<SuggestionReply | undefined> {
  if (!endpoint) return undefined;
  try {
    const response = await fetch(endpoint, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ customer_id: customerId, recent_purchases: recentPurchases }),
    });
    if (!response.ok) throw new Error(`AI Engine HTTP error! status: ${response.status}`);
    return (await response.json()) as SuggestionReply;
  } catch (error) {
    console.error('AI Engine Connection Failed:', error);
    return undefined;
  }
}

const isNameList = (value: unknown): value is string[] =>
  Array.isArray(value) && value.every((name) => typeof name === 'string');

export interface SuggestionOptions {
  setting?: (key: string) => string | undefined;
  fetchRecommendations?: typeof fetchAiRecommendations;
  show(names: string[]): void;
}

// The register's timer: `linesChanged` at every change of the cart's lines, `stop` when the
// register closes.
export function createProductSuggestions({
  setting = (key) => SettingsStore.getState().get(key),
  fetchRecommendations = fetchAiRecommendations,
  show,
}: SuggestionOptions) {
  let timer: ReturnType<typeof setTimeout> | undefined;
  let latest = 0;

  const cancel = () => {
    clearTimeout(timer);
    timer = undefined;
  };

  return {
    linesChanged(productNames: string[]) {
      cancel();
      if (setting('ai_enabled') !== 'true' || productNames.length === 0) {
        latest++; // a reply still on its way belongs to a cart that is gone
        show([]);
        return;
      }
      timer = setTimeout(async () => {
        timer = undefined;
        const request = ++latest;
        const reply = await fetchRecommendations(anyCustomer, productNames, setting('ai_endpoint'));
        if (request === latest && isNameList(reply?.recommendations)) show(reply.recommendations);
      }, suggestionDelayMs);
    },
    stop: cancel,
  };
}
