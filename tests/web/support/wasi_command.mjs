// A WASI command (a C++ program with main, such as a GoogleTest runner compiled to wasm32-wasi)
// run in the browser's own WebAssembly engine: its arguments, the clock, and its standard output
// and error collected as text; no files, no environment. Self-contained, so that page.evaluate
// can send it into a page: page.evaluate(runWasiCommand, { base64, args }) resolves to
// { exitCode, output }.
export async function runWasiCommand({ base64, args }) {
  const ERRNO_SUCCESS = 0;
  const ERRNO_BADF = 8;
  const ERRNO_NOSYS = 52;
  const FILETYPE_CHARACTER_DEVICE = 2;
  const STDIO = [0, 1, 2];
  const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
  const module = await WebAssembly.compile(bytes);
  let memory;
  const view = () => new DataView(memory.buffer);
  const encoded = args.map((arg) => new TextEncoder().encode(`${arg}\0`));
  const decoder = new TextDecoder();
  let output = '';
  class Exit {
    constructor(code) {
      this.code = code;
    }
  }
  const calls = {
    args_sizes_get(countAt, sizeAt) {
      view().setUint32(countAt, encoded.length, true);
      view().setUint32(sizeAt, encoded.reduce((sum, arg) => sum + arg.length, 0), true);
      return ERRNO_SUCCESS;
    },
    args_get(pointersAt, textAt) {
      let at = textAt;
      encoded.forEach((arg, i) => {
        view().setUint32(pointersAt + 4 * i, at, true);
        new Uint8Array(memory.buffer, at, arg.length).set(arg);
        at += arg.length;
      });
      return ERRNO_SUCCESS;
    },
    environ_sizes_get(countAt, sizeAt) {
      view().setUint32(countAt, 0, true);
      view().setUint32(sizeAt, 0, true);
      return ERRNO_SUCCESS;
    },
    environ_get: () => ERRNO_SUCCESS,
    clock_time_get(_id, _precision, timeAt) {
      const nanoseconds = BigInt(Math.round((performance.timeOrigin + performance.now()) * 1e6));
      view().setBigUint64(timeAt, nanoseconds, true);
      return ERRNO_SUCCESS;
    },
    fd_write(fd, iovsAt, iovsCount, writtenAt) {
      if (fd !== 1 && fd !== 2) return ERRNO_BADF;
      let written = 0;
      for (let i = 0; i < iovsCount; i += 1) {
        const at = view().getUint32(iovsAt + 8 * i, true);
        const length = view().getUint32(iovsAt + 8 * i + 4, true);
        output += decoder.decode(new Uint8Array(memory.buffer, at, length), { stream: true });
        written += length;
      }
      view().setUint32(writtenAt, written, true);
      return ERRNO_SUCCESS;
    },
    fd_fdstat_get(fd, statAt) {
      if (!STDIO.includes(fd)) return ERRNO_BADF;
      new Uint8Array(memory.buffer, statAt, 24).fill(0);
      view().setUint8(statAt, FILETYPE_CHARACTER_DEVICE);
      return ERRNO_SUCCESS;
    },
    // No preopened folders: the program sees no files.
    fd_prestat_get: () => ERRNO_BADF,
    proc_exit(code) {
      throw new Exit(code);
    },
  };
  const imports = {};
  for (const { module: from, name } of WebAssembly.Module.imports(module)) {
    imports[from] ??= {};
    imports[from][name] = calls[name] ?? (() => ERRNO_NOSYS);
  }
  const instance = await WebAssembly.instantiate(module, imports);
  memory = instance.exports.memory;
  let exitCode = 0;
  try {
    instance.exports._start();
  } catch (error) {
    if (!(error instanceof Exit)) return { exitCode: -1, output: `${output}\n${error.stack ?? error}` };
    exitCode = error.code;
  }
  return { exitCode, output };
}
