// Saves a 20 MB image through the desktop host's bridge as the page's file copy does, several
// times, and logs how long each save took from the call to its answer. After each it rests, while
// the benchmark writes the same number of bytes plainly, so both are measured on the same
// machine at nearly the same moment.
const kImageSize = 20 * 1024 * 1024;
const kRuns = 9;
const kRestMs = 800;

const image = new Uint8Array(kImageSize);
for (let at = 0; at < image.length; at += 65536) crypto.getRandomValues(image.subarray(at, at + 65536));

for (let run = 0; run < kRuns; run++) {
  const start = performance.now();
  await window.__TILLWICK_HOST__.invoke('plugin:fs|write_file', {
    path: 'tillwick.sqlite',
    contents: image,
    options: { baseDir: 13 },
  });
  console.info(`[bench] save ${(performance.now() - start).toFixed(1)}`);
  await new Promise((resolve) => setTimeout(resolve, kRestMs));
}
console.info('[bench] done');
