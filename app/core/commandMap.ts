// Typed command maps: each module declares its core commands once (name → argument and result
// types) and calls them only through the runner made from its map.
import { call } from './core';

// A command's argument and result types; the value itself carries nothing at run time.
export interface Command<Args, Result> {
  readonly args?: Args;
  readonly result?: Result;
}

export type NoArgs = Record<string, never>;
export type CommandMap = Record<string, Command<object, unknown>>;

export function command<Args = NoArgs, Result = null>(): Command<Args, Result> {
  return {};
}

type ArgsOf<C> = C extends Command<infer A, unknown> ? A : never;
type ResultOf<C> = C extends Command<object, infer R> ? R : never;
// Commands without arguments are called with the name alone.
type ArgsParam<C> = ArgsOf<C> extends NoArgs ? [args?: NoArgs] : [args: ArgsOf<C>];

export function commandRunner<M extends CommandMap>(_map: M) {
  return <N extends keyof M & string>(name: N, ...args: ArgsParam<M[N]>): ResultOf<M[N]> =>
    call<ResultOf<M[N]>>(name, args[0] ?? {});
}
