// Opens every page of the web wizard in Debian's chromium against the
// stand-in back end and checks that the pages work in a real browser: no
// page error, the scripts build what they should, posted forms come back to
// the wizard. Usage: node pages_walk.js BASE_URL SECRET SHOT_DIR REPLIES
// (REPLIES: the stand-in back end's replies file, which the walk changes for
// the pages that need other answers and puts back after them).
'use strict';
const fs = require('fs');
const path = require('path');
const { chromium } = require(path.join(__dirname, 'node_modules', 'playwright-core'));

const [base, secret, shots, repliesFile] = process.argv.slice(2);
const failures = [];
const fail = (text) => { failures.push(text); console.error('FAIL: ' + text); };

// The back end's replies: the stand-in reads the file for every request, so
// it is replaced whole, never rewritten in place.
const standardReplies = fs.readFileSync(repliesFile, 'utf8');
const setReplies = (changes) => {
    const replies = Object.assign(JSON.parse(standardReplies), changes || {});
    fs.writeFileSync(repliesFile + '.new', JSON.stringify(replies));
    fs.renameSync(repliesFile + '.new', repliesFile);
};
const reply = (status, body) =>
    `<?xml version="1.0" encoding="UTF-8" standalone="yes" ?><mordival status="${status}">${body || ''}</mordival>`;

const languages = [...fs.readFileSync(path.join(__dirname, '..', '..', '..', 'messages', 'languages.cpp'), 'utf8')
    .matchAll(/MORDIVAL_LANGUAGE\((\w+),/g)].map((m) => m[1]).filter((l) => l !== 'code').concat(['en_US']);

async function main() {
    const profile = fs.mkdtempSync('/tmp/chromium-profile-');
    const context = await chromium.launchPersistentContext(profile, {
        executablePath: '/usr/bin/chromium',
        headless: true,
        args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
               '--disable-component-update', '--disable-sync'],
    });
    const page = context.pages()[0] || await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    page.on('dialog', (d) => d.accept());
    let shot = 0;
    const visit = async (name, url) => {
        errors.length = 0;
        await page.goto(base + url);
        await page.waitForSelector('#page');
        await page.screenshot({ path: path.join(shots, String(++shot).padStart(2, '0') + '-' + name + '.png'), fullPage: true });
        if (errors.length) fail(name + ': page errors: ' + errors.join('; '));
    };

    // A product's heading folds and unfolds its component list; the heading
    // itself stays, since it is the only way back.
    const foldEveryProduct = async (name) => {
        const boxes = await page.$$eval('#products-container .sh-box', (b) => b.map((x) => x.id));
        if (!boxes.length) fail(name + ': no product box');
        for (const id of boxes) {
            const heading = `#${id} > .heading`, list = `#${id} > ul`;
            for (const folded of [true, false]) {
                await page.click(heading, { position: { x: 4, y: 4 } });
                if (!await page.isVisible(heading)) return fail(`${name}: the heading of ${id} vanished`);
                const shown = await page.$eval(list, (l) => getComputedStyle(l).display !== 'none');
                if (shown === folded) fail(`${name}: a click on the heading of ${id} did not ${folded ? 'fold' : 'unfold'} its list`);
            }
        }
    };

    await visit('login', '/');
    if (!await page.$('input[name=password]')) fail('no login form without a session');
    await visit('secret-login', '/?secret=' + secret);
    if (!page.url().endsWith('/summary.html')) fail('secret login went to ' + page.url());
    if (await page.$$eval('#products_summary tr', (rows) => rows.length) !== 2) fail('summary: not two product rows');
    if (await page.$('script:not([src])') && await page.evaluate(() => window.__pwned)) fail('summary: script injected');

    await visit('iup', '/iup.html');
    await page.check('#checker_quarn');
    if (await page.isDisabled('#submitProds')) fail('iup: submit stays disabled after a product was chosen');
    if (await page.inputValue('#selected_products') !== 'quarn') fail('iup: selected_products');
    const types = await page.$$eval('#itypes_quarn option', (o) => o.map((x) => x.value));
    if (types.join(',') !== 'typical,full') fail('iup: installation types ' + types);
    await page.selectOption('#itypes_quarn', 'full');
    if (!(await page.textContent('#quarn_itypes_desc')).includes('Everything <b>')) fail('iup: the type description is not shown as text');
    await page.selectOption('#rels_quarn', 'r11');
    if ((await page.$$eval('#itypes_quarn option', (o) => o.map((x) => x.value))).join(',') !== 'typical') fail('iup: types of the other release');
    await Promise.all([page.waitForNavigation(), page.click('#submitProds')]);

    await visit('components', '/select_components.html');
    const fields = await page.$$eval('input[type=hidden]', (i) => Object.fromEntries(i.map((x) => [x.name, x.value])));
    if (fields.product_list !== 'quarn') fail('components: product_list ' + fields.product_list);
    if (fields.quarn_components !== 'core mail-lite mail-full webmail dns-a dns-b av-one av-two stats')
        fail('components: quarn_components ' + fields.quarn_components);
    if (fields['quarn_core'] !== 'install' || fields['quarn_mail-lite'] !== 'install' || fields['quarn_webmail'] !== 'leave' ||
        fields['quarn_stats'] !== 'install')
        fail('components: first states ' + JSON.stringify(fields));
    const states = (...ids) => Promise.all(ids.map((id) => page.inputValue(`input[name="quarn_${id}"]`)));
    const choose = async (menu, choice) => {
        await page.click(`#quarn_${menu}_menu .dropdown-heading`);
        await page.click(`#quarn_${menu}_menu .dropdown-item[data-choice=${choice}]`);
    };
    const offered = (menu) => page.$$eval(`#quarn_${menu}_menu .dropdown-item`,
        (items) => items.filter((i) => i.style.display !== 'none').map((i) => i.getAttribute('data-choice')).join(','));
    const look = (menu) => page.getAttribute(`#quarn_${menu}_menu .dropdown-heading`, 'class');
    const expect = async (what, got, want) => { if (JSON.stringify(got) !== JSON.stringify(want)) fail(`components: ${what}: ${JSON.stringify(got)}`); };
    // Groups start folded, their members hidden, and open by their marker;
    // alternatives do not fold.
    if (await page.getAttribute('#group_quarn_mail', 'class') !== 'component-group-box collapsed')
        fail('components: the mail group does not start collapsed');
    if (await page.isVisible('#component_quarn_webmail') || await page.isVisible('#group_quarn_mta'))
        fail('components: members of a collapsed group are shown');
    if (!await page.isVisible('#group_quarn_dns') || await page.$('#group_quarn_dns .plus-minus'))
        fail('components: alternatives fold');
    await page.click('#group_quarn_mail .plus-minus');
    if (!await page.isVisible('#component_quarn_webmail') || !await page.isVisible('#quarn_mail-lite_control'))
        fail('components: the opened mail group hides its members');
    // The product can uninstall: its components and groups have menus, which
    // stand before the name; the names carry no status icon.
    await expect('menu before the name', await page.$eval('#component_quarn_stats',
        (e) => Array.from(e.children).map((c) => c.className.split(' ')[0])), ['dropdown-box', 'component-name', 'component-state']);
    if (await page.$('#product_quarn .component-name.installed, #product_quarn .component-name.not-installed'))
        fail('components: a status icon beside a menu');
    await page.click('#quarn_webmail_menu .dropdown-heading');
    await page.click('#quarn_webmail_menu .dropdown-item[data-state=install]');
    if (await page.inputValue('input[name=quarn_webmail]') !== 'install') fail('components: webmail to install');
    await page.click('#quarn_stats_menu .dropdown-heading');
    await page.click('#quarn_stats_menu .dropdown-item[data-state=remove]');
    if (await page.inputValue('input[name=quarn_stats]') !== 'remove') fail('components: stats to remove');
    if (!(await page.textContent('#component_quarn_stats')).includes('(')) fail('components: no hint for a removal');
    if (!await page.$('#quarn_core_menu.inactive')) fail('components: the required core is not inactive');
    if (!await page.$('#page.l-dropdowns')) fail('components: the page is not marked as one with menus');
    // Alternatives have a menu of their own, judged by the member their radio
    // buttons chose; the group's state reaches that member only.
    if (await page.$('#group_quarn_mta input[type=checkbox]')) fail('components: the alternatives have a check box');
    await expect('mta offers', await offered('mta'), 'do-not-install');
    await choose('mta', 'do-not-install');
    await expect('mta not installed', await states('mail-lite', 'mail-full'), ['leave', 'leave']);
    await expect('mta look', await look('mta'), 'dropdown-heading not-installed');
    if (!await page.isChecked('#quarn_mail-lite_control')) fail('components: the chosen alternative lost its radio button');
    await choose('mta', 'install');
    await expect('mta installed again', await states('mail-lite', 'mail-full'), ['install', 'leave']);
    await page.check('#quarn_mail-full_control');
    await expect('mta other member', await states('mail-full', 'mail-lite'), ['install', 'leave']);
    // Installing the group around it installs the chosen alternative only.
    await choose('mail', 'remove');
    await expect('mail removed', await states('mail-lite', 'mail-full', 'webmail'), ['leave', 'leave', 'leave']);
    await choose('mail', 'install');
    await expect('mail installed', await states('mail-lite', 'mail-full', 'webmail'), ['leave', 'install', 'install']);
    // An installed alternative: another member removes it, and the menu
    // leaves the new one out again; choosing the installed one back keeps it.
    await expect('dns offers', await offered('dns'), 'remove');
    await page.check('#quarn_dns-b_control');
    await expect('dns other member', await states('dns-a', 'dns-b'), ['remove', 'install']);
    await choose('dns', 'do-not-install');
    await expect('dns left out', await states('dns-a', 'dns-b'), ['remove', 'leave']);
    await page.check('#quarn_dns-a_control');
    await expect('dns back', await states('dns-a', 'dns-b'), ['leave', 'leave']);
    await expect('dns look', [await look('dns'), await offered('dns')], ['dropdown-heading installed', 'remove']);
    await choose('dns', 'remove');
    await expect('dns removed', [await states('dns-a'), await offered('dns')], [['remove'], 'leave-installed']);
    await choose('dns', 'leave-installed');
    await expect('dns kept', await states('dns-a'), ['leave']);
    // Alternatives with no member chosen: installing them chooses the first.
    await expect('av offers', await offered('av'), 'install');
    await choose('av', 'install');
    await expect('av installed', await states('av-one', 'av-two'), ['install', 'leave']);
    if (!await page.isChecked('#quarn_av-one_control')) fail('components: the first alternative is not ticked');
    if (!(await page.textContent('#products-container')).includes("Core 'panel'")) fail('components: names as text');
    await foldEveryProduct('components');
    await Promise.all([page.waitForNavigation(), page.click('#continue_button')]);

    // Updating: only what has an update is offered, with check boxes; an
    // installed component unticked is left as it is, never removed.
    await visit('update-components', '/update_components.html');
    const updFields = await page.$$eval('input[type=hidden]', (i) => Object.fromEntries(i.map((x) => [x.name, x.value])));
    if (updFields.product_list !== 'quarn extras' || updFields.quarn_components !== 'panel-up stats-up' || updFields.extras_components !== '')
        fail('update components: fields ' + JSON.stringify(updFields));
    if (await page.$('.dropdown-box')) fail('update components: a menu in the update mode');
    if (await page.$('.component-name.updates_available')) fail('update components: a status icon in the update mode');
    if (await page.$('#group_quarn_tools') || await page.$('#group_extras_theme')) fail('update components: an empty group is shown');
    if (await page.inputValue('input[name="quarn_panel-up"]') !== 'install') fail('update components: panel-up is not updated by default');
    await page.uncheck('#quarn_panel-up_control');
    if (await page.inputValue('input[name="quarn_panel-up"]') !== 'leave') fail('update components: unticking removed panel-up');
    await foldEveryProduct('update components');

    // Adding and removing: the product that can uninstall has menus; the one
    // that cannot has check boxes, the alternatives a check box of their own,
    // and at first only what is not installed is shown.
    await visit('add-components', '/add_components.html');
    if (!await page.$('#quarn_panel-up_menu') || !await page.$('#quarn_tools_menu')) fail('add components: no menus for quarn');
    if (await page.inputValue('input[name="quarn_panel-up"]') !== 'leave') fail('add components: an installed component is updated by default');
    if (await page.$('#product_extras .dropdown-box')) fail('add components: a menu on a product that cannot uninstall');
    if (await page.isVisible('#component_extras_base') || await page.isVisible('#group_extras_theme'))
        fail('add components: installed components are shown at first');
    if (!await page.isVisible('#component_extras_addon')) fail('add components: addon is hidden');
    await page.uncheck('#product_extras .filter input');
    if (!await page.isVisible('#component_extras_base') || !await page.isVisible('#group_extras_theme'))
        fail('add components: installed components stay hidden');
    if (!await page.isChecked('#group_extras_theme input.chbox')) fail('add components: the installed alternative is not ticked');
    await page.check('#extras_theme-b_control');
    if (await page.inputValue('input[name="extras_theme-b"]') !== 'install' ||
        await page.inputValue('input[name="extras_theme-a"]') !== 'leave') fail('add components: the alternatives of extras');
    await page.check('#extras_theme-a_control');
    if (await page.inputValue('input[name="extras_theme-b"]') !== 'leave' ||
        await page.inputValue('input[name="extras_theme-a"]') !== 'leave') fail('add components: the installed alternative chosen back');
    if (!await page.isDisabled('#extras_base_control')) fail('add components: an installed component can be unticked');
    if (await page.isChecked('#extras_base_control')) fail('add components: an installed component left as it is is ticked');
    // Without menus the names show the status: check boxes and alternatives.
    const icons = await page.$$eval('#product_extras .component-name', (n) => n.map((x) => x.className));
    if (!icons.includes('component-name installed') || !icons.includes('component-name not-installed'))
        fail('add components: status icons of extras ' + JSON.stringify(icons));
    if (!await page.$('#component_extras_theme-a .component-name.installed')) fail('add components: no status icon on an alternative');
    if (await page.$('#product_quarn li.component .component-name.installed')) fail('add components: a status icon beside a menu');
    if (await page.isVisible('#component_extras_x-tool')) fail('add components: extra-tools does not start collapsed');
    await page.check('#group_extras_extra-tools input.chbox');
    if (await page.inputValue('input[name="extras_x-tool"]') !== 'install') fail('add components: the group of extras');
    await foldEveryProduct('add components');
    // The filter sits in the heading: a click on its label's text ticks or
    // unticks it and folds nothing.
    const filter = '#product_extras .filter';
    for (const ticked of [true, false]) {
        const box = await page.$eval(filter, (l) => { const r = l.getBoundingClientRect(); return { w: r.width, h: r.height }; });
        await page.click(filter, { position: { x: box.w - 3, y: box.h / 2 } });
        if (!await page.isVisible('#product_extras > .heading') || !await page.isVisible('#product_extras > ul'))
            fail('add components: a click on the filter\'s text folded the product');
        if (await page.isChecked(filter + ' input') !== ticked) fail('add components: a click on the filter\'s text did not ' + (ticked ? 'tick' : 'untick') + ' it');
        if (await page.isVisible('#component_extras_base') === ticked) fail('add components: the filter\'s label did not ' + (ticked ? 'hide' : 'show') + ' installed components');
    }

    // The settings scroll inside their block, which follows the window's
    // height (at least 200 pixels); the page around them does not scroll.
    await page.setViewportSize({ width: 1100, height: 900 });
    await visit('settings', '/cp.html');
    const containerHeight = () => page.$eval('#container', (c) => c.getBoundingClientRect().height);
    const resizeTo = async (height) => {
        const before = await containerHeight();
        await page.setViewportSize({ width: 1100, height });
        await page.waitForFunction((h) => document.getElementById('container').getBoundingClientRect().height !== h, before)
            .catch(() => {});
        return containerHeight();
    };
    const tall = await containerHeight();
    if (await page.evaluate(() => document.documentElement.scrollHeight > window.innerHeight))
        fail('settings: the page scrolls as a whole');
    const taller = await resizeTo(1050);
    if (Math.abs(taller - tall - 150) > 1) fail(`settings: the window grew by 150 pixels, the settings by ${taller - tall}`);
    if (await page.evaluate(() => document.documentElement.scrollHeight > window.innerHeight))
        fail('settings: the page scrolls as a whole after a resize');
    if (await resizeTo(200) !== 200) fail('settings: the settings are not kept at 200 pixels in a low window');
    await page.setViewportSize({ width: 1280, height: 720 });
    if (await page.inputValue('#quarn_db_pass') !== '') fail('settings: a stored password was put into the page');
    if (await page.inputValue('#quarn_admin_pass') !== '********') fail('settings: the password mask');
    await page.uncheck('#quarn_ssl');
    if (!await page.isDisabled('#quarn_ssl_port')) fail('settings: the dependent field stays enabled');
    if (!await page.isVisible('#quarn_flavour_b')) fail('settings: the chosen enum block is hidden');
    await page.selectOption('#quarn_flavour', 'a');
    if (await page.isVisible('#quarn_flavour_b')) fail('settings: the enum block stays shown');
    await page.fill('#quarn_admin_pass', 'n3w p4ss');
    await Promise.all([page.waitForNavigation(), page.click('#continue_button')]);

    await visit('examine', '/examine.html');
    await visit('preferences', '/preferences.html');
    if (await page.inputValue('input[name=proxy_pwd]') !== '********') fail('preferences: the proxy password mask');
    await Promise.all([page.waitForNavigation(), page.click('#save_button')]);

    await visit('progress', '/install_progress.html');
    if (!await page.$('table.gauge#quarn_progress')) fail('progress: the gauge table is not of class gauge');
    await page.waitForSelector('#msg_success', { state: 'visible' });
    if (!(await page.textContent('#console_content')).includes('done <b>bold</b>')) fail('progress: console text');
    if (await page.$('#console_content b')) fail('progress: console output became markup');
    // The end of a run without failures: the success message in place of the
    // console, the note on inactivity, the way back.
    const ending = () => page.evaluate(() => Object.fromEntries(
        ['console', 'msg_success', 'error_note', 'inactivity_note', 'successor', 'progress_indicator'].map(
            (id) => [id, getComputedStyle(document.getElementById(id)).display !== 'none'])));
    const wantEnd = (failed) => ({ console: failed, msg_success: !failed, error_note: failed, inactivity_note: true,
                                   successor: true, progress_indicator: false });
    if (JSON.stringify(await ending()) !== JSON.stringify(wantEnd(false))) fail('progress: the end of a run: ' + JSON.stringify(await ending()));
    if (!(await page.textContent('#inactivity_note')).includes('30 minutes')) fail('progress: the inactivity note\'s text');
    await page.screenshot({ path: path.join(shots, String(++shot).padStart(2, '0') + '-progress-done.png'), fullPage: true });
    if (errors.length) fail('progress: page errors: ' + errors.join('; '));

    // A run with a failure whose console prints quotes, markup characters
    // and an ampersand: the console shows them as typed and stays shown.
    const printed = 'it\'s "quoted" <i>x</i> & <br> more';
    setReplies({ get_progress_delta: reply('ok',
        '<products><product id="quarn"><progress status="failed" percentage="40"/></product>' +
        '<product id="extras"><progress status="completed" percentage="100"/></product></products>' +
        '<console>' + JSON.stringify(printed + '\n').replace(/&/g, '&amp;').replace(/</g, '&lt;') + '</console>') });
    await visit('progress-failed', '/install_progress.html');
    await page.waitForSelector('#error_note', { state: 'visible' });
    const consoleText = await page.textContent('#console_content');
    if (!consoleText.includes(printed + '\n')) fail('progress: the console does not show the text as typed: ' + JSON.stringify(consoleText));
    if (await page.$('#console_content *')) fail('progress: console output became markup');
    if (JSON.stringify(await ending()) !== JSON.stringify(wantEnd(true))) fail('progress: the end of a failed run: ' + JSON.stringify(await ending()));
    await page.screenshot({ path: path.join(shots, String(++shot).padStart(2, '0') + '-progress-failed-end.png'), fullPage: true });
    if (errors.length) fail('progress-failed: page errors: ' + errors.join('; '));

    // The summary's own notices are the installer's markup, in every
    // language: no product available (a line break, the link to the
    // preferences) and the self-upgrade notice (a line break, the link home).
    const notices = [
        ['no product', reply('ok', '<products/>'), '.msg-warning a[href="preferences.html"]'],
        ['self-upgrade', reply('prepare_self_upgrade'), '.msg-warning a[href="/"]'],
    ];
    // The language changes by the preferences form, with its token.
    const setLanguage = async (language) => {
        await page.goto(base + '/preferences.html');
        const token = await page.inputValue('input[name=csrf_token]');
        const status = await page.evaluate(([token, language]) => fetch('/preferences.html', {
            method: 'POST', body: new URLSearchParams({ csrf_token: token, login_locale: language }) }).then((r) => r.status),
            [token, language]);
        if (status !== 200) fail(`choosing ${language}: ${status}`);
    };
    for (const [what, answer, link] of notices) {
        setReplies({ get_releases_list: answer });
        const texts = new Set();
        for (const language of languages) {
            const name = `summary ${what} ${language}`;
            await setLanguage(language);
            await visit(name.replace(/ /g, '-'), '/summary.html');
            const box = await page.$$eval('.msg-warning', (b) => b.map((x) => x.innerHTML).join('\n'));
            texts.add(box);
            if (!await page.$('.msg-warning br')) fail(name + ': no line break: ' + box);
            if (!await page.$(link)) fail(name + ': no link: ' + box);
            if (/&lt;|&amp;lt;/.test(box)) fail(name + ': markup shown as text: ' + box);
        }
        if (texts.size !== languages.length) fail(`summary ${what}: ${texts.size} different notices in ${languages.length} languages`);
    }
    setReplies();
    await setLanguage('en_US');
    await visit('summary-en', '/summary.html');

    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
}

main().then(() => {
    if (failures.length) process.exit(1);
    console.log('PASS');
}, (e) => { console.error('FAIL: ' + (e && e.stack || e)); process.exit(1); });
