// The page's own words in the reader's language: the program's catalogues
// (po/LANG.po), made into messages-LANG.json when the page is built, the
// language chosen by navigator.languages. A text is looked up by its English;
// its "%s" are filled with the arguments, and nothing else in a translation
// or an argument is read as a placeholder.
"use strict";

// The languages po/LINGUAS lists.
const ZK_PAGE_LANGUAGES = ["de", "el", "es", "fr", "pl", "ru"];

// The texts of index.html marked data-i18n (and data-i18n-label for an
// aria-label), named here so that the catalogues hold them.
const N_ = (text) => text;
const ZK_PAGE_TEXTS = [
  N_("Add templates"),
  N_("New template"),
  N_("Back to the editor"),
  N_("Save picture"),
  N_("Whole screen"),
  N_("Link to this template"),
  N_("Share this template"),
  N_("Play it yourself"),
  N_("Share this memo"),
  N_("A template was shared with you"),
  N_("Size"),
  N_("Blanks"),
  N_("The checker's findings"),
  N_("Nothing runs or is kept until you choose."),
  N_("Play it"),
  N_("Keep it"),
  N_("A memo was printed:"),
  N_("Save as text"),
  N_("Copy"),
  N_("Share"),
  N_("Zonkle Memo screen"),
  N_("Zonkle Memo keyboard"),
  N_("Loading Zonkle Memo…"),
  N_("Zonkle Memo has ended"),
  N_("Start again"),
  N_("Ctrl+] takes the keyboard away from Zonkle Memo; a click or tap on the screen gives it back."),
  N_("Your templates"),
  N_("Template editor"),
  N_("A blank is two slashes, its prompt and two slashes: //noun//. An empty line starts a paragraph."),
  N_("Name"),
  N_("Template"),
  N_("Findings"),
  N_("Start from a sample"),
  N_("Try it"),
  N_("Save"),
  N_("Download"),
  N_("Close"),
];

let zkCatalogue = {};

function zkText(text, ...args) {
  const shown = Object.prototype.hasOwnProperty.call(zkCatalogue, text) ? zkCatalogue[text] : text;
  let next = 0;
  return shown.replace(/%(?:([1-9])\$)?s/g, (whole, n) => {
    const at = n ? Number(n) - 1 : next++;
    return at < args.length ? String(args[at]) : whole;
  });
}

// The first of the reader's languages that has a catalogue, or null for
// English (also when English comes first).
function zkPageLanguage(preferred) {
  for (const tag of preferred || []) {
    const language = String(tag).toLowerCase().split("-")[0];
    if (language === "en") return null;
    if (ZK_PAGE_LANGUAGES.includes(language)) return language;
  }
  return null;
}

// The marked texts of the page in the catalogue's language; their English
// stays in the element for the next time.
function zkTranslatePage(root) {
  for (const e of root.querySelectorAll("[data-i18n]")) {
    if (!e.dataset.english) e.dataset.english = e.textContent;
    e.textContent = zkText(e.dataset.english);
  }
  for (const e of root.querySelectorAll("[data-i18n-label]")) {
    if (!e.dataset.englishLabel) e.dataset.englishLabel = e.getAttribute("aria-label");
    e.setAttribute("aria-label", zkText(e.dataset.englishLabel));
  }
}

// Settles once the catalogue is read, or found not to be needed or there.
const zkMessagesRead = (async () => {
  const language = zkPageLanguage(navigator.languages || [navigator.language]);
  if (!language) return;
  const response = await fetch(`messages-${language}.json`, { credentials: "same-origin" });
  if (!response.ok) return;
  zkCatalogue = await response.json();
  document.documentElement.lang = language;
  zkTranslatePage(document);
})().catch(() => {});
