// tallyfox: type=402 total=13 code=8 comment=5 mixed=1 blank=1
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
