'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { startTestServer } = require('./helpers');

const PROFILE_KEYS = ['user_id', 'user_name', 'user_mobile', 'paytm_number', 'gender', 'device_name', 'user_status', 'user_points'];

// Every leaf of an answer record is a JSON string.
function assertAllStrings(value, where = 'answer') {
  if (Array.isArray(value)) value.forEach((v, i) => assertAllStrings(v, `${where}[${i}]`));
  else if (value && typeof value === 'object') Object.entries(value).forEach(([k, v]) => assertAllStrings(v, `${where}.${k}`));
  else assert.equal(typeof value, 'string', `${where} is not a string`);
}

test('updateapp answers the two version codes with no envelope', async (t) => {
  const s = await startTestServer(t);
  const res = await s.get('updateapp');
  assert.equal(res.status, 200);
  assert.match(res.type, /^application\/json/);
  assert.equal(res.text, '{"version_code":"40","version_code_ios":"40"}');
});

test('registration, profile update and lookup', async (t) => {
  const s = await startTestServer(t);
  const form = { user_name: 'Asha Patel', user_mobile: '9876543210', paytm_number: '', gender: 'Male', device_name: 'Android', user_status: '0' };

  const created = await s.post('users', form);
  assert.deepEqual(Object.keys(created.json), ['error', 'message', 'body']);
  assert.equal(created.json.error, 'false');
  assert.deepEqual(Object.keys(created.json.body), PROFILE_KEYS);
  assert.deepEqual({ ...created.json.body, user_id: 'id' }, { ...form, user_id: 'id', user_points: '0' });
  assertAllStrings(created.json);

  // The same mobile number updates the profile and keeps the player's id.
  const updated = await s.post('users', { ...form, user_name: 'Asha P.', paytm_number: '9999999999' });
  assert.equal(updated.json.error, 'false');
  assert.equal(updated.json.message, 'Profile updated.');
  assert.equal(updated.json.body.user_id, created.json.body.user_id);
  assert.equal(updated.json.body.user_name, 'Asha P.');

  const found = await s.post('userdata', { user_mobile: '9876543210' });
  assert.deepEqual(Object.keys(found.json), ['error', 'message', 'body']);
  assert.equal(found.json.error, 'false');
  assert.deepEqual(found.json.body, updated.json.body);

  const email = await s.post('users', { ...form, user_mobile: 'asha@example.in' });
  assert.equal(email.json.error, 'false');
  assert.notEqual(email.json.body.user_id, created.json.body.user_id);
  assert.equal((await s.post('userdata', { user_mobile: 'asha@example.in' })).json.body.user_id, email.json.body.user_id);

  const unknown = await s.post('userdata', { user_mobile: '1111111111' });
  assert.equal(unknown.json.error, 'true');
  assert.ok(unknown.json.message.length > 0);
  assert.deepEqual(Object.keys(unknown.json.body), PROFILE_KEYS);
});

test('registration refuses forms the backend cannot keep', async (t) => {
  const s = await startTestServer(t);
  const form = { user_name: 'Ravi', user_mobile: '9876543210', paytm_number: '', gender: 'Male', device_name: 'Android', user_status: '0' };
  const cases = [
    ['no name', { user_name: '' }],
    ['blank name', { user_name: '   ' }],
    ['nine digits', { user_mobile: '987654321' }],
    ['no mobile', { user_mobile: '' }],
    ['not an e-mail', { user_mobile: 'ravi.example.in' }],
    ['short Paytm number', { paytm_number: '12345' }],
    ['missing keys', { user_name: undefined, user_mobile: undefined }],
  ];
  for (const [name, change] of cases) {
    const res = await s.post('users', { ...form, ...change });
    assert.equal(res.json.error, 'true', name);
    assert.ok(res.json.message.length > 0, name);
  }
  assert.equal((await s.post('userdata', { user_mobile: '9876543210' })).json.error, 'true');
});

test('device tokens are kept for the player named by mobile number or backend id', async (t) => {
  const s = await startTestServer(t);
  const player = await s.register('Meera', '9123456780');

  const byMobile = await s.post('fcm', { user_id: '9123456780', fcm_token: 'token-from-menu' });
  assert.deepEqual(byMobile.json, { error: 'false', message: 'Device token saved.' });
  const byId = await s.post('fcm', { user_id: player.user_id, fcm_token: 'token-from-game' });
  assert.equal(byId.json.error, 'false');
  // The same token sent again moves nothing and adds nothing.
  await s.post('fcm', { user_id: player.user_id, fcm_token: 'token-from-game' });
  assert.deepEqual((await s.players.tokensOf(player.user_id)).sort(), ['token-from-game', 'token-from-menu']);

  for (const body of [
    { user_id: '5685', fcm_token: 'x' },
    { user_id: '', fcm_token: 'x' },
    { user_id: player.user_id, fcm_token: '' },
  ]) {
    const res = await s.post('fcm', body);
    assert.equal(res.json.error, 'true', JSON.stringify(body));
  }
  assert.equal((await s.players.tokensOf(player.user_id)).length, 2);
});

test('sponsor answer points at a PNG banner per sponsor and the two MP3 tunes', async (t) => {
  const s = await startTestServer(t);
  const { json } = await s.get('sponsor');
  assert.deepEqual(Object.keys(json), ['error', 'message', 'body']);
  assert.equal(json.error, 'false');
  assert.deepEqual(Object.keys(json.body), ['sponsor_logo', 'music']);
  assertAllStrings(json);
  assert.equal(json.body.sponsor_logo.length, 3);
  assert.equal(json.body.music.length, 2);

  for (const logo of json.body.sponsor_logo) {
    assert.deepEqual(Object.keys(logo), ['image_path', 'delay']);
    assert.match(logo.delay, /^\d+$/);
    const res = await fetch(logo.image_path);
    assert.equal(res.headers.get('content-type'), 'image/png');
    const png = Buffer.from(await res.arrayBuffer());
    assert.deepEqual([...png.subarray(0, 8)], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
    assert.equal(png.subarray(12, 16).toString(), 'IHDR');
    assert.ok(png.readUInt32BE(16) > 0 && png.readUInt32BE(20) > 0);
  }
  for (const { music } of json.body.music) {
    const res = await fetch(music);
    assert.equal(res.headers.get('content-type'), 'audio/mpeg');
    const mp3 = Buffer.from(await res.arrayBuffer());
    // An MPEG audio frame starts with eleven set bits.
    assert.ok(mp3.length > 1000 && mp3[0] === 0xff && (mp3[1] & 0xe0) === 0xe0, music);
  }
  assert.equal((await fetch(json.body.music[0].music.replace(/[^/]+$/, 'none.mp3'))).status, 404);
});

test('roominfo gives the open room and refuses between rooms', async (t) => {
  const s = await startTestServer(t);
  const { json } = await s.get('roominfo');
  assert.deepEqual(Object.keys(json), ['error', 'message', 'body']);
  assert.equal(json.error, 'false');
  const room = json.body;
  assert.deepEqual(Object.keys(room), ['room_no', 'language', 'room_id', 'questions', 'answer', 'rules']);
  assertAllStrings(json);
  assert.equal(room.language, 'en');
  assert.equal(room.questions.length, 30);
  assert.equal(room.answer.length, 30);
  assert.deepEqual(Object.keys(room.questions[0]), ['question_text', 'question_id']);
  assert.deepEqual(Object.keys(room.answer[0]), ['answer_text', 'answer_id']);
  assert.equal(room.questions[0].question_text, 'What is the capital of India?');
  assert.equal(room.answer[0].answer_text, 'New Delhi');
  assert.equal(new Set(room.questions.map((q) => q.question_id)).size, 30);
  assert.equal(room.rules.length, 6);
  assert.deepEqual(Object.keys(room.rules[0]), ['rule_name', 'master_rule_id', 'rule_points', 'allow_users_claim', 'total_claim_player']);
  assert.deepEqual(room.rules.map((r) => r.master_rule_id), ['1', '2', '3', '4', '5', '6']);

  await s.advance((r) => r.phase === 'over');
  const closed = await s.get('roominfo');
  assert.equal(closed.json.error, 'true');
  assert.ok(closed.json.message.length > 0);

  // The next room opens with the next quiz, in Gujarati, written in Unicode.
  await s.advance((r) => r.phase === 'countdown');
  const next = (await s.get('roominfo')).json;
  assert.equal(next.error, 'false');
  assert.equal(next.body.language, 'gu');
  assert.notEqual(next.body.room_id, room.room_id);
  assert.equal(next.body.questions[0].question_text, 'ભારતની રાજધાની કઈ છે?');
});

test('malformed requests get an error envelope, never a crash or an HTML page', async (t) => {
  const s = await startTestServer(t);
  const bodies = [
    ['not JSON', '{"user_mobile": '],
    ['empty', ''],
    ['an array', '["9876543210"]'],
    ['null', 'null'],
    ['a number where a text belongs', '{"user_id": 5, "user_mobile": 5, "rule_id": 1, "q_id": 1, "room_id": 1, "user_name": 5, "fcm_token": 5}'],
    ['too large', JSON.stringify({ user_mobile: 'x'.repeat(20 * 1024) })],
    ['an over-long text', JSON.stringify({ user_id: '1'.repeat(300), user_mobile: '9'.repeat(300), user_name: 'n'.repeat(300), fcm_token: 't'.repeat(5000), rule_id: '1', q_id: '1', room_id: '1' })],
  ];
  const endpoints = [
    ['users', 'message'],
    ['userdata', 'message'],
    ['fcm', 'message'],
    ['claim', 'msg'],
  ];
  for (const [endpoint, key] of endpoints) {
    for (const [name, body] of bodies) {
      const res = await s.post(endpoint, body);
      const where = `${endpoint}, ${name}`;
      assert.ok(res.status >= 400 && res.status < 500, `${where}: status ${res.status}`);
      assert.match(res.type, /^application\/json/, where);
      assert.equal(res.json.error, 'true', where);
      assert.ok(typeof res.json[key] === 'string' && res.json[key].length > 0, where);
    }
  }
  const claimIds = await s.post('claim', { user_id: '1', rule_id: 'one', q_id: '1', room_id: '1' });
  assert.equal(claimIds.json.error, 'true');
  assert.match(claimIds.json.msg, /rule_id/);

  const wrongCharset = await s.request('POST', 'users', '{}', { 'Content-Type': 'application/json; charset=ebcdic' });
  assert.equal(wrongCharset.json.error, 'true');

  for (const name of ['nothing-here', 'claimuserlist', 'winnerlist?room_id=abc', 'claimuserlist?room_id=1&room_id=2']) {
    const res = await s.get(name);
    assert.match(res.type, /^application\/json/, name);
    assert.equal(res.json.error, 'true', name);
  }
  assert.equal((await s.request('GET', 'users')).status, 404);

  // Still answering.
  assert.equal((await s.get('updateapp')).status, 200);
  assert.ok(s.warnings.length > 0);
});
