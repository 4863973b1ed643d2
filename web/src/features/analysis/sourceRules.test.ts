import { describe, expect, it } from "vitest";
import { archiveKind, dropRoute, selectedSource } from "./sourceRules";

describe("selectedSource (file picker)", () => {
  it.each([
    ["nothing chosen", null, null],
    ["an empty list", [], null],
    ["one PDF as a single path", "/票/a.pdf", { type: "pdf", paths: ["/票/a.pdf"] }],
    ["PDFs in the picker's order", ["/b.pdf", "/a.PDF"], { type: "pdf", paths: ["/b.pdf", "/a.PDF"] }],
    ["the first archive alone", ["/a.pdf", "/x.RAR", "/y.zip"], { type: "archive", paths: ["/x.RAR"] }],
    ["a ZIP among PDFs", ["/a.pdf", "/y.Zip"], { type: "archive", paths: ["/y.Zip"] }],
    ["only the PDFs of a mixed choice", ["/a.txt", "/b.pdf", "/c.docx"], { type: "pdf", paths: ["/b.pdf"] }],
    ["nothing usable", ["/a.txt", "/b.pdf.bak"], null],
  ])("%s", (_, chosen, expected) => {
    expect(selectedSource(chosen)).toEqual(expected);
  });
});

describe("dropRoute", () => {
  it.each([
    ["a PDF and a ZIP: only the ZIP", ["/a.pdf", "/b.zip"], { type: "archive", path: "/b.zip" }],
    ["two archives: the first", ["/a.RAR", "/b.zip"], { type: "archive", path: "/a.RAR" }],
    ["a folder and a PDF: only the PDF", ["/票据", "/票据/a.pdf"], { type: "files", paths: ["/票据/a.pdf"] }],
    ["all PDFs in order, capitals too", ["/b.PDF", "/x", "/a.pdf"], { type: "files", paths: ["/b.PDF", "/a.pdf"] }],
    ["only a folder", ["/票据/三月"], { type: "folder", path: "/票据/三月" }],
    ["a non-PDF file takes the folder route", ["/a.txt"], { type: "folder", path: "/a.txt" }],
    ["several folders: the first", ["/x", "/y"], { type: "folder", path: "/x" }],
    ["nothing", [], null],
  ])("%s", (_, paths, expected) => {
    expect(dropRoute(paths)).toEqual(expected);
  });
});

describe("archiveKind", () => {
  it.each([
    ["a.rar", "rar"],
    ["a.RAR", "rar"],
    ["C:\\票据\\三月.Rar", "rar"],
    ["a.zip", "zip"],
    ["a.rar.zip", "zip"],
    ["a.zip.rar", "rar"],
    ["/dir.rar/archive", "zip"],
  ])("%s -> %s", (path, kind) => {
    expect(archiveKind(path)).toBe(kind);
  });
});
