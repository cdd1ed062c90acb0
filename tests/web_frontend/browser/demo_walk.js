// Installs the demo product through the web wizard in Debian's chromium:
// logs in with the service mode's secret, chooses the product and its
// release, changes a component and two settings (the password among them),
// installs, follows the progress page to its end and goes back to the
// summary. No page may raise an error on the way, and the browser's console
// may show no error of any kind (a resource that failed to load among them).
// Usage: node demo_walk.js BASE_URL SECRET SHOT_DIR
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const tls = require('tls');
const { chromium } = require(path.join(__dirname, 'node_modules', 'playwright-core'));

const [base, secret, shots] = process.argv.slice(2);
const failures = [];
const fail = (text) => { failures.push(text); console.error('FAIL: ' + text); };
const log = (text) => console.log(text);

// The SHA-256 of the public key (SubjectPublicKeyInfo) the server at `url`
// presents, in base64.
const serverKeyHash = (url) => new Promise((resolve, reject) => {
    const { hostname, port } = new URL(url);
    const socket = tls.connect({ host: hostname, port: Number(port), rejectUnauthorized: false }, () => {
        const key = socket.getPeerX509Certificate().publicKey.export({ type: 'spki', format: 'der' });
        socket.end();
        resolve(crypto.createHash('sha256').update(key).digest('base64'));
    });
    socket.on('error', reject);
});

async function main() {
    // The wizard's own self-signed certificate is trusted by its key, as an
    // administrator who accepted it once: chromium then meets no certificate
    // error at all. Answering each error as it comes instead restarts the
    // request on another connection, whose handshake may end in the same
    // error; on a busy machine one request was restarted until chromium gave
    // up (net::ERR_TOO_MANY_RETRIES for an image of the progress page).
    const trusted = await serverKeyHash(base);
    const profile = fs.mkdtempSync('/tmp/chromium-profile-');
    const context = await chromium.launchPersistentContext(profile, {
        executablePath: '/usr/bin/chromium',
        headless: true,
        args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
               '--disable-component-update', '--disable-sync', '--ignore-certificate-errors-spki-list=' + trusted],
    });
    const page = context.pages()[0] || await context.newPage();
    page.setDefaultTimeout(120000);
    const errors = [];
    page.on('pageerror', (e) => errors.push(page.url() + ': ' + e));
    page.on('dialog', (d) => { log('dialog: ' + d.message()); d.accept(); });
    const consoleErrors = [];
    page.on('console', (m) => {
        const where = m.location() && m.location().url ? ' (' + m.location().url + ')' : '';
        log('console: ' + m.type() + ': ' + m.text() + where);
        if (m.type() === 'error') consoleErrors.push(page.url() + ': ' + m.text() + where);
    });
    page.on('response', (r) => { if (r.status() >= 400) consoleErrors.push(r.status() + ' for ' + r.url()); });
    let shot = 0;
    const snap = async (name) => {
        await page.screenshot({ path: path.join(shots, String(++shot).padStart(2, '0') + '-' + name + '.png'), fullPage: true });
        fs.writeFileSync(path.join(shots, String(shot).padStart(2, '0') + '-' + name + '.html'), await page.content());
    };
    const where = () => new URL(page.url()).pathname;
    const submit = async (selector) => {
        await Promise.all([page.waitForNavigation({ waitUntil: 'domcontentloaded' }), page.click(selector)]);
        await page.waitForSelector('#page');
    };

    await page.goto(base + '/?secret=' + secret, { waitUntil: 'domcontentloaded' });
    await page.waitForSelector('#page');
    if (where() !== '/summary.html') fail('the secret login went to ' + page.url());
    await snap('summary');
    await Promise.all([page.waitForNavigation({ waitUntil: 'domcontentloaded' }), page.click('#tool_install a')]);
    await page.waitForSelector('#page');

    let componentChanged = false, settingsDone = false;
    for (let step = 0; step < 12 && where() !== '/install_progress.html'; step++) {
        const at = where();
        await snap(at.replace(/^\/|\.html$/g, ''));
        log('at ' + at);
        if (at === '/iup.html') {
            await page.check('#checker_quarn');
            await page.selectOption('#itypes_quarn', 'Typical');
            await page.check('#preview_quarn');
            await submit('#submitProds');
        } else if (at === '/select_components.html') {
            await page.waitForSelector('#product_quarn');
            if (!componentChanged) {
                // Statistics are not part of the typical installation: add them
                // (their group, tools, starts folded).
                await page.click('#group_quarn_tools > .heading .plus-minus');
                await page.check('#quarn_stats_control');
                componentChanged = true;
            }
            await submit('#continue_button');
        } else if (at === '/examine.html') {
            await page.check('input[name=strong_yes]');
            await submit('#continue_button');
        } else if (at === '/cp.html') {
            if (settingsDone) fail('the settings came back: ' + (await page.textContent('#page')).slice(0, 400));
            await page.fill('#quarn_admin_password', 'Demo-pass-1234');
            await page.fill('#quarn_panel_port', '8444');
            settingsDone = true;
            await submit('#continue_button');
        } else {
            fail('the wizard went to ' + at);
            break;
        }
    }
    if (where() !== '/install_progress.html') fail('no installation started; at ' + page.url());
    await snap('install-progress');
    try {
        await page.waitForFunction(() => ['msg_success', 'error_note'].some(
            (id) => document.getElementById(id).style.display === 'block'), null, { timeout: 900000, polling: 500 });
    } catch (e) {
        const feed = await page.evaluate(() => fetch('/percentage.html').then((r) => r.status + ' ' + r.url + ' ' + r.headers.get('content-type')).catch((e) => String(e)));
        fail('the progress page did not come to an end; /percentage.html answers ' + feed);
        await snap('install-stuck');
        throw e;
    }
    await snap('install-done');
    const shown = await page.textContent('#console_content');
    if (await page.isVisible('#error_note')) fail('the installation failed: ' + shown.slice(-2000));
    // The console shows what the installation printed, as it was printed.
    const entity = shown.match(/.*&(#?\w+);.*/);
    if (entity) fail('the console shows a character reference: ' + entity[0]);
    await submit('#ok_button');
    if (where() !== '/summary.html') fail('OK went to ' + page.url());
    await snap('summary-after');
    if (!(await page.textContent('#products_summary')).includes('12.0.18')) fail('the summary does not show 12.0.18 installed');
    // Adding and removing components of the installed product: the tree
    // shows it, and cancelling (a POST with the form token) goes back.
    if (await page.$('#tool_add a')) {
        await Promise.all([page.waitForNavigation({ waitUntil: 'domcontentloaded' }), page.click('#tool_add a')]);
        await page.waitForSelector('#product_quarn');
        await snap('add-components');
        if (!(await page.inputValue('input[name=quarn_stats]')).length) fail('add components: no state for stats');
        await submit('#cancel_button');
        if (where() !== '/summary.html') fail('cancelling went to ' + page.url());
    } else {
        fail('the summary offers no adding of components after the installation');
    }
    if (!componentChanged) fail('no component was changed');
    if (!settingsDone) fail('the settings page was not shown');
    if (errors.length) fail('page errors: ' + errors.join('; '));
    if (consoleErrors.length) fail('console errors: ' + consoleErrors.join('; '));
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
}

main().then(() => {
    if (failures.length) process.exit(1);
    console.log('PASS');
}, (e) => { console.error('FAIL: ' + (e && e.stack || e)); process.exit(1); });
