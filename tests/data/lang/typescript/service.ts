// tallyfox: type=402 total=34 code=29 comment=16 mixed=12 blank=1
import { Injectable } from './di';

/**
 * A service.
 */
export class Service {
  private readonly base: string = "https://api.example.com";
  get(path: string): string { /* no cache */
    return `${this.base}/${path} // not a comment`;
  }
  quote(): string { return 'say "hi" /* here */ it\'s'; }
}
const quotes = /["'`]/g;
const cleaned = name.replace(/'/g, "").split(/[\/]/, 2);
const parts = [a, /'/];
const next = 1 // after a number
let n = // a value follows
  2;
fn(// first argument
  1);
log(a, // second argument
  b);
const x = /* inline */ 3;
call(/* no args */);
call(1, /* two */ 2);
const spaced = name.replace( /'/g, "" );
const table = { key: /["']/, other: 1 };
fn( // first argument
  1);
const o = { a: // a value follows
  1 };
call( /* no args */ );
const y = { b: /* inline */ 2 };
