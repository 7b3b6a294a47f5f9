// Opens every page of the built site in headless Chromium, through its
// DevTools protocol on a pipe (no npm package needed), served from
// 127.0.0.1 and again from disk, and checks what a reader would meet:
// - no console error or uncaught exception from the site's own files, and
//   nothing loaded from another host (such requests are failed here);
// - every local href and src names a file of the site, and every #anchor
//   one of the target page's ids;
// - every img loaded, with a natural width above 0;
// - no block of code or output wider than the page, long messages wrapping;
// - every help topic with examples shows them with their output, and no
//   error, after its Value section and before its long sections;
// - the search box lists pages for a function's name;
// - README's links lead to files and headings of the repository too.
// Prints a line per failure and ends with "N passed, N failed": one per
// page, way of opening it and check.
// The rendered vignettes that R ships (DOC_DIR) get the checks that hold
// outside the site: console, images, wrapping.
// Usage: node tools/site-check.js SITE_DIR CHROMIUM MAN_DIR [DOC_DIR]
"use strict";
const { spawn } = require("child_process");
const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");

const [site, chromium, manDir, docDir] = process.argv.slice(2)
  .map((p, i) => i === 1 ? p : path.resolve(p));
let passed = 0;
let failed = 0;
function report(page, check, problems) {
  if (problems.length) {
    failed++;
    for (const p of problems) console.log(`FAIL ${page} [${check}]: ${p}`);
  } else {
    passed++;
  }
}

const types = { ".html": "text/html", ".css": "text/css", ".js": "text/javascript",
  ".json": "application/json", ".png": "image/png", ".svg": "image/svg+xml",
  ".woff": "font/woff", ".woff2": "font/woff2", ".ttf": "font/ttf", ".xml": "text/xml" };
function siteFile(pathname) {
  let rel = decodeURIComponent(pathname);
  if (rel.endsWith("/")) rel += "index.html";
  const file = path.join(site, rel);
  return file.startsWith(site + path.sep) && fs.existsSync(file) && fs.statSync(file).isFile()
    ? file : null;
}

function pages(dir) {
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap(e => {
    const p = path.join(dir, e.name);
    if (e.isDirectory()) return path.relative(site, p) === "lib" ? [] : pages(p);
    return e.name.endsWith(".html") ? [path.relative(site, p)] : [];
  }).sort();
}

// The DevTools protocol over --remote-debugging-pipe: JSON messages ended
// by a NUL byte, Chromium reading on its fd 3 and writing on its fd 4.
function browser() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "site-check-"));
  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--remote-debugging-pipe", `--user-data-dir=${profile}`, "--window-size=1280,900"];
  // Chromium will not start as root without it; it turns off the sandbox.
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const proc = spawn(chromium, args, { stdio: ["ignore", "ignore", "pipe", "pipe", "pipe"] });
  let stderr = "";
  proc.stdio[2].on("data", d => { stderr += d; });
  let id = 0;
  let buffer = "";
  const waiting = new Map();
  const listeners = [];
  proc.stdio[4].on("data", chunk => {
    buffer += chunk;
    let end;
    while ((end = buffer.indexOf("\0")) >= 0) {
      const msg = JSON.parse(buffer.slice(0, end));
      buffer = buffer.slice(end + 1);
      if (msg.id && waiting.has(msg.id)) {
        const { resolve, reject } = waiting.get(msg.id);
        waiting.delete(msg.id);
        if (msg.error) reject(new Error(JSON.stringify(msg.error)));
        else resolve(msg.result);
      } else {
        for (const l of listeners) l(msg);
      }
    }
  });
  proc.on("exit", code => {
    for (const { reject } of waiting.values()) {
      reject(new Error(`chromium exited (${code}): ${stderr.slice(-2000)}`));
    }
  });
  return {
    send(method, params = {}, sessionId) {
      const msg = { id: ++id, method, params };
      if (sessionId) msg.sessionId = sessionId;
      proc.stdio[3].write(JSON.stringify(msg) + "\0");
      return new Promise((resolve, reject) => {
        waiting.set(msg.id, { resolve, reject });
        setTimeout(() => reject(new Error(`no answer to ${method}`)), 30000).unref();
      });
    },
    on(f) { listeners.push(f); },
    close() {
      const exited = new Promise(r => proc.on("exit", r));
      this.send("Browser.close").catch(() => proc.kill());
      return exited.then(() =>
        fs.rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 }));
    }
  };
}

// What the page holds once loaded, read in the page.
function collect() {
  return (async () => {
    await Promise.all([...document.images].map(i => i.complete ? null :
      new Promise(r => { i.addEventListener("load", r); i.addEventListener("error", r); })));
    const refs = [];
    for (const el of document.querySelectorAll("[href], [src]")) {
      for (const a of ["href", "src"]) {
        if (!el.hasAttribute(a)) continue;
        const raw = el.getAttribute(a);
        refs.push({ tag: el.tagName.toLowerCase(), raw, url: new URL(raw, document.baseURI).href });
      }
    }
    const images = [...document.images].map(i => ({ src: i.getAttribute("src"),
      ok: i.complete && i.naturalWidth > 0 }));
    const h = document.getElementById("ref-examples");
    const ex = h && h.closest(".section");
    const examples = ex && {
      inputs: ex.querySelectorAll(".r-in").length,
      outputs: ex.querySelectorAll(".r-out, .r-plt, .r-wrn, .r-msg").length,
      errors: [...ex.querySelectorAll(".r-err")].map(e => e.textContent.slice(0, 200))
    };
    const sections = [...document.querySelectorAll("main > .section.level2")]
      .map(s => (s.querySelector("h2") || {}).id).filter(Boolean);
    const ids = [...document.querySelectorAll("[id]")].map(e => e.id)
      .concat([...document.querySelectorAll("a[name]")].map(e => e.name));
    // a line wider than its block, which the reader would scroll sideways for
    const wide = [...document.querySelectorAll("pre")].filter(p => p.scrollWidth > p.clientWidth + 1)
      .map(p => p.textContent.trim().split("\n").sort((a, b) => b.length - a.length)[0].slice(0, 100));
    return { refs, images, examples, sections, ids, wide, title: document.title };
  })();
}

// Per help page: null without examples; whether some are in \dontrun{},
// which pkgdown shows as code that never runs, without output.
function examplesExpected() {
  const out = {};
  for (const f of fs.readdirSync(manDir).filter(f => f.endsWith(".Rd"))) {
    const rd = fs.readFileSync(path.join(manDir, f), "utf8");
    const page = `reference/${f.replace(/\.Rd$/, ".html")}`;
    const at = rd.search(/^\\examples\{/m);
    out[page] = null;
    if (at < 0) continue;
    let depth = 0;
    let end = at;
    for (let i = at; i < rd.length; i++) {
      if (rd[i] === "\\") i++;
      else if (rd[i] === "{") depth++;
      else if (rd[i] === "}" && --depth === 0) { end = i; break; }
    }
    out[page] = { dontrun: rd.slice(at, end).includes("\\dontrun{") };
  }
  return out;
}

async function main() {
  const server = http.createServer((req, res) => {
    const file = siteFile(new URL(req.url, "http://x").pathname);
    if (!file) { res.writeHead(404); res.end(); return; }
    res.writeHead(200, { "content-type": types[path.extname(file)] || "application/octet-stream" });
    fs.createReadStream(file).pipe(res);
  });
  await new Promise(r => server.listen(0, "127.0.0.1", r));
  const origin = `http://127.0.0.1:${server.address().port}`;
  const fileRoot = `file://${site}/`;
  const bases = [["served", `${origin}/`], ["from disk", fileRoot]];
  const roots = [`${origin}/`, fileRoot];
  const local = url => roots.some(r => url.startsWith(r));
  const toPath = url => url.startsWith(fileRoot) ? new URL(url).pathname.slice(site.length)
    : new URL(url).pathname;
  const own = url => !url || local(url);

  const b = browser();
  const { targetId } = await b.send("Target.createTarget", { url: "about:blank" });
  const { sessionId } = await b.send("Target.attachToTarget", { targetId, flatten: true });
  const s = (m, p) => b.send(m, p, sessionId);
  let events = [];
  let loaded = null;
  b.on(msg => {
    if (msg.sessionId !== sessionId) return;
    if (msg.method === "Page.loadEventFired" && loaded) loaded();
    else if (msg.method === "Fetch.requestPaused") {
      const { requestId, request } = msg.params;
      if (local(request.url) || request.url.startsWith("data:")) {
        s("Fetch.continueRequest", { requestId }).catch(() => {});
      } else {
        events.push({ kind: "external", url: request.url });
        s("Fetch.failRequest", { requestId, errorReason: "BlockedByClient" }).catch(() => {});
      }
    } else events.push({ kind: msg.method, params: msg.params });
  });
  for (const d of ["Page", "Runtime", "Log", "Network"]) await s(`${d}.enable`);
  await s("Fetch.enable", { patterns: [{ urlPattern: "*" }] });

  const list = pages(site);
  const expected = examplesExpected();
  for (const topic of Object.keys(expected)) {
    if (!list.includes(topic)) report(topic, "page", ["the help topic has no page"]);
  }
  const anchors = [];
  const idsOf = {};
  async function visit(url, name) {
    events = [];
    const done = new Promise(r => { loaded = r; });
    await s("Page.navigate", { url });
    await Promise.race([done, new Promise(r => setTimeout(r, 20000))]);
    // let scripts that run after the load event report their errors
    await new Promise(r => setTimeout(r, 300));
    const { result, exceptionDetails } = await s("Runtime.evaluate",
      { expression: `(${collect.toString()})()`, awaitPromise: true, returnByValue: true });
    if (exceptionDetails) { report(name, "read", [exceptionDetails.text]); return null; }
    return result.value;
  }
  function consoleErrors() {
    const errors = [];
    for (const e of events) {
      if (e.kind === "external") errors.push(`loads ${e.url} from another host`);
      else if (e.kind === "Runtime.exceptionThrown") {
        const d = e.params.exceptionDetails;
        const url = d.url || (d.stackTrace && d.stackTrace.callFrames[0] || {}).url;
        if (own(url)) errors.push(`${(d.exception && d.exception.description) || d.text} (${url || "inline"})`);
      } else if (e.kind === "Runtime.consoleAPICalled" && /^(error|assert)$/.test(e.params.type)) {
        const f = (e.params.stackTrace && e.params.stackTrace.callFrames[0]) || {};
        if (own(f.url)) errors.push(e.params.args.map(a => a.value || a.description).join(" "));
      } else if (e.kind === "Log.entryAdded" && e.params.entry.level === "error") {
        const { url, text } = e.params.entry;
        // the browser's own request for an icon the site does not declare
        const icon = url && /^\/favicon\.ico$/.test(new URL(url).pathname);
        if (own(url) && !icon) errors.push(`${text}${url ? ` (${url})` : ""}`);
      }
    }
    return errors;
  }

  for (const page of list) {
    for (const [how, base] of bases) {
      const name = `${page} (${how})`;
      const got = await visit(base + page, name);
      if (!got) continue;
      idsOf[page] = got.ids;
      report(name, "console", consoleErrors());

      const broken = [];
      for (const r of got.refs) {
        if (!/^(file|https?):/.test(r.url) || (/^https?:/.test(r.url) && !local(r.url))) continue;
        if (!local(r.url)) { broken.push(`<${r.tag}> ${r.raw}: outside the site`); continue; }
        const u = new URL(r.url);
        if (!siteFile(toPath(r.url))) broken.push(`<${r.tag}> ${r.raw}: no such file`);
        else if (u.hash.length > 1 && /\.html$|\/$/.test(u.pathname) && how === "served") {
          let target = decodeURIComponent(toPath(r.url)).slice(1);
          if (target === "" || target.endsWith("/")) target += "index.html";
          anchors.push({ page, raw: r.raw, target, id: decodeURIComponent(u.hash.slice(1)) });
        }
      }
      report(name, "links", broken);

      report(name, "wrap", got.wide.map(w => `a block does not wrap: ${w}`));

      report(name, "images", got.images.filter(i => !i.ok).map(i => `img src="${i.src}" did not load`));

      if (expected[page]) {
        const ex = got.examples;
        const problems = [];
        if (!ex) problems.push("no Examples section");
        else {
          if (!ex.inputs) problems.push("the examples show no code");
          if (!ex.outputs) problems.push("the examples show no output");
          if (expected[page].dontrun) problems.push("examples in \\dontrun{} show no output");
          for (const e of ex.errors) problems.push(`an example failed: ${e}`);
          // Examples straight after Arguments and Value, before the long sections
          const at = got.sections.indexOf("ref-examples");
          const before = got.sections.slice(0, at).filter(x => !/^(ref-usage|arguments|value)$/.test(x));
          if (before.length) problems.push(`Examples come after ${before.join(", ")}`);
        }
        report(name, "examples", problems);
      }
    }
  }
  // The vignettes as R ships them (inst/doc), which vignette() opens from disk.
  if (docDir && fs.existsSync(docDir)) {
    roots.push(`file://${docDir}/`);
    for (const f of fs.readdirSync(docDir).filter(f => f.endsWith(".html")).sort()) {
      const name = `${path.relative(path.dirname(manDir), path.join(docDir, f))} (from disk)`;
      const got = await visit(`file://${path.join(docDir, f)}`, name);
      if (!got) continue;
      report(name, "console", consoleErrors());
      report(name, "wrap", got.wide.map(w => `a block does not wrap: ${w}`));
      report(name, "images", got.images.filter(i => !i.ok).map(i => `img src="${(i.src || "").slice(0, 60)}" did not load`));
    }
  }

  // The search box: typing a function's name lists pages that hold it.
  {
    events = [];
    const done = new Promise(r => { loaded = r; });
    await s("Page.navigate", { url: `${origin}/index.html` });
    await done;
    await s("Runtime.evaluate", { expression: 'document.querySelector("#search-input").focus()' });
    await new Promise(r => setTimeout(r, 500));
    await s("Input.insertText", { text: "set_quarter" });
    const { result } = await s("Runtime.evaluate", { awaitPromise: true, returnByValue: true,
      expression: `(async () => {
        for (let i = 0; i < 50; i++) {
          const found = document.querySelectorAll(".aa-suggestion").length;
          if (found) return found;
          await new Promise(r => setTimeout(r, 100));
        }
        return 0;
      })()` });
    report("index.html (served)", "search", result.value ? [] : ["typing in the search box lists nothing"]);
  }
  // README's own links, as the repository shows them: files of the
  // repository, and #anchors that name one of its headings.
  {
    const readme = fs.readFileSync(path.join(manDir, "..", "README.md"), "utf8");
    const slug = h => h.trim().toLowerCase().replace(/[^\w\- ]/g, "").replace(/ /g, "-");
    const headings = [...readme.matchAll(/^#+ (.*)$/gm)].map(m => slug(m[1]));
    const problems = [];
    for (const [, target] of readme.matchAll(/\]\(([^)\s]+)\)/g)) {
      if (/^[a-z]+:/.test(target)) continue;
      const [file, hash] = target.split("#");
      if (file && !fs.existsSync(path.join(manDir, "..", file))) problems.push(`${target}: no such file`);
      if (!file && hash && !headings.includes(hash)) problems.push(`${target}: no such heading`);
    }
    report("README.md (repository)", "links", problems);
  }
  for (const a of anchors) {
    const ids = idsOf[a.target];
    report(`${a.page}`, "anchor", ids && !ids.includes(a.id) ? [`${a.raw}: no id "${a.id}" in ${a.target}`] : []);
  }
  await b.close();
  server.close();
  console.log(`${list.length} pages, each served and from disk`);
  console.log(`${passed} passed, ${failed} failed`);
  process.exitCode = failed ? 1 : 0;
}

main().catch(e => { console.log(`site check: ${e.stack || e}`); console.log(`${passed} passed, ${failed + 1} failed`); process.exit(1); });
