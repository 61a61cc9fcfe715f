// The engine's exp, sin, cos and morph in WebAssembly store the bits of the table that every build
// meets (tests/support/exact_floats), in node: exact_floats.wasm beside this file.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { test } from 'node:test';

const module = new WebAssembly.Module(fs.readFileSync(new URL('exact_floats.wasm', import.meta.url)));
// The C library's imports (its error paths, which the table never takes) fail loudly if called.
const imports = {};
for (const { module: from, name } of WebAssembly.Module.imports(module)) {
  imports[from] ??= {};
  imports[from][name] = () => {
    throw new Error(`exact_floats.wasm called ${from}.${name}`);
  };
}
const vek = new WebAssembly.Instance(module, imports).exports;
vek._initialize();

const text = (pointer) => {
  const bytes = new Uint8Array(vek.memory.buffer, pointer);
  return new TextDecoder().decode(bytes.subarray(0, bytes.indexOf(0)));
};

assert.equal(vek.table_count(), 3);
for (let index = 0; index < vek.table_count(); index++) {
  test(`${text(vek.table_name(index))}: every row stores the table's bits`, () => {
    const mismatches = vek.check_table(index);
    assert.equal(mismatches, 0, text(vek.report_text()));
  });
}
