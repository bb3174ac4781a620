// Bundles the page's modules and the board's style sheets into dist/
// (app.js, app.css) with esbuild; the piece images are data URLs inside
// the board's style sheet, so the page needs no other file.
import { build } from 'esbuild';

await build({
  entryPoints: ['src/main.js'],
  bundle: true,
  minify: true,
  format: 'esm',
  target: ['es2020'],
  outfile: 'dist/app.js',
  sourcemap: process.argv.includes('--dev') ? 'inline' : false,
  logLevel: 'warning',
});
