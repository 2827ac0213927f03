// Test double for the rate service.
import type { ExchangeRates, RateProvider } from './exchangeRates';

// A provider that answers each try from a script: a rate set (or a promise of one), or an error
// to throw; past the end of the script every try fails.
export function scriptedProvider(...answers: (ExchangeRates | Promise<ExchangeRates> | Error)[]) {
  const tries: string[] = [];
  const provider: RateProvider = {
    id: 'fake',
    async fetchRates(base) {
      tries.push(base);
      const answer = answers.shift() ?? new Error('no more answers');
      if (answer instanceof Error) throw answer;
      return await answer;
    },
  };
  return { provider, tries };
}
