// A big log for the page's report, made as a user's grows: 1000 races of
// bench/make_race_file.py predicted by the native program, results set on
// every seventh, then copied over the years (copies × 1000 records), with a
// few records edited by hand and a line outside the records.
import { spawnSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const makeRaceFile = new URL('../../bench/make_race_file.py', import.meta.url).pathname;

function run(command, args, folder) {
  const result = spawnSync(command, args, { cwd: folder, maxBuffer: 1 << 26 });
  if (result.status !== 0) throw new Error(`${command} ${args.join(' ')}: ${result.stderr || result.error}`);
  return result.stdout;
}

// Writes folder/big.DAT and returns its path.
export function writeBigLog(binary, folder, copies) {
  writeFileSync(join(folder, 'races.csv'), run('python3', [makeRaceFile, '1000'], folder));
  run(binary, ['predict', 'races.csv', '--log', 'base.DAT'], folder);
  for (let k = 1; k <= 1000; k += 7) {
    run(binary, ['results', '--log', 'base.DAT', '--set', String(k), String(1 + k % 3), String(4 + k % 3),
      String(100 + k * 10)], folder);
  }
  // Byte for byte as latin1: the log's CP932 is left as it is.
  const base = readFileSync(join(folder, 'base.DAT'), 'latin1');
  const parts = ['a line of the user\'s own\r\n'];
  for (let copy = 0; copy < copies; ++copy) {
    let text = base.replace(/(^|\r\n)"2024-/g, `$1"${1925 + copy}-`);
    // By hand: a horse number that is not one; a balance line that says
    // otherwise; a payout without the finishers; a control character in a
    // class name; a pair that is no ticket in a record with a result; a
    // class name far past its cell's width.
    if (copy === 50) text = text.replace(/(\r\n"[^"\r\n]*"),1,2,/, '$1,x,2,');
    if (copy === 30) text = text.replace(/(\r\n"[^"\r\n]*",)-?\d+(\r\n"\d{4}-)/, '$112345$2');
    if (copy === 70) {
      text = text.replace(/(\r\n"[^"\r\n]*"\r\n"[^"\r\n]*")(\r\n"[^"\r\n]*"\r\n"\d{4}-)/, '$1,500$2');
      text = text.replace(/(\r\n"\d{4}-\d\d-\d\d[^"\r\n]*)("\r\n)/, '$1\x01$2');
    }
    if (copy === 71) text = text.replace(/" (\d+) - (\d+)"/, '" $1 - $2.5"');
    if (copy === 72) text = text.replace(/(\r\n"\d{4}-\d\d-\d\d[^"\r\n]*)("\r\n)/, `$1${'x'.repeat(3000)}$2`);
    parts.push(text);
  }
  const path = join(folder, 'big.DAT');
  writeFileSync(path, Buffer.from(parts.join(''), 'latin1'));
  return path;
}
