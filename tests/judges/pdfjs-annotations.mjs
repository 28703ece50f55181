// Prints the annotations pdf.js finds in a PDF, as one JSON array of
// {page, subtype, rect: [llx, lly, urx, ury] in user space, color: [r, g, b] from 0 to 1,
// author, contents, name}, for the tests to compare with what was exported.
// usage: node pdfjs-annotations.mjs FILE.pdf
import { readFileSync } from "node:fs";
import { getDocument } from "pdfjs-dist/legacy/build/pdf.mjs";

const data = new Uint8Array(readFileSync(process.argv[2]));
const pdf = await getDocument({ data, verbosity: 0, isEvalSupported: false }).promise;
const found = [];
for (let number = 1; number <= pdf.numPages; ++number) {
  const page = await pdf.getPage(number);
  for (const annotation of await page.getAnnotations()) {
    found.push({
      page: number,
      subtype: annotation.subtype,
      rect: Array.from(annotation.rect),
      color: annotation.color ? Array.from(annotation.color, (c) => c / 255) : null,
      author: annotation.titleObj?.str ?? "",
      contents: annotation.contentsObj?.str ?? "",
      name: annotation.id ?? "",
    });
  }
}
process.stdout.write(JSON.stringify(found) + "\n");
