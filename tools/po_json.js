// Writes the texts of a catalogue that the page uses (those whose reference
// names a file in web/, and the link decoder's reasons, which the page
// shows) as one JSON object, English to translation.
// Usage: node tools/po_json.js po/LANG.po OUT.json
"use strict";
const fs = require("fs");

const [poFile, outFile] = process.argv.slice(2);
const unquote = (s) =>
  s.replace(/\\(.)/g, (_, c) => ({ n: "\n", t: "\t", '"': '"', "\\": "\\" })[c] ?? c);
const texts = {};
let entry = null;
let field = null;
const keep = () => {
  if (entry && entry.id && entry.str && entry.web && !entry.fuzzy) texts[entry.id] = entry.str;
};
for (const line of fs.readFileSync(poFile, "utf8").split("\n")) {
  if (line.startsWith("#:")) {
    if (!entry || field !== null) {
      keep();
      entry = { id: "", str: "", web: false, fuzzy: false };
      field = null;
    }
    if (/(^| )(web\/|pc\/share_link\.cpp)/.test(line.slice(2).trim())) entry.web = true;
  } else if (line.startsWith("#,")) {
    if (entry && line.includes("fuzzy")) entry.fuzzy = true;
  } else if (line.startsWith("msgid ")) {
    if (!entry || field !== null) {
      keep();
      entry = { id: "", str: "", web: false, fuzzy: false };
    }
    field = "id";
    entry.id = unquote(line.slice(7, -1));
  } else if (line.startsWith("msgstr ")) {
    field = "str";
    entry.str = unquote(line.slice(8, -1));
  } else if (line.startsWith('"') && entry && field) {
    entry[field] += unquote(line.slice(1, -1));
  }
}
keep();
fs.writeFileSync(outFile, JSON.stringify(texts));
