'use strict';
// "users" (register or update), "userdata" (look a player up by mobile number or e-mail)
// and "fcm" (the device token).
const { BadRequest, readRecord, envelope } = require('./records');

const PROFILE_FIELDS = ['user_name', 'user_mobile', 'paytm_number', 'gender', 'device_name', 'user_status'];
const MOBILE = /^[0-9]{10}$/;
const EMAIL = /^[^@\s]+@[^@\s]+\.[^@\s]+$/;
const MAX_TOKEN = 4096;

const EMPTY_PROFILE = Object.freeze({
  user_id: '',
  user_name: '',
  user_mobile: '',
  paytm_number: '',
  gender: '',
  device_name: '',
  user_status: '',
  user_points: '',
});

function checkProfile(p) {
  if (p.user_name.trim() === '') throw new BadRequest('Name is required.');
  if (!MOBILE.test(p.user_mobile) && !EMAIL.test(p.user_mobile)) {
    throw new BadRequest('user_mobile must be a 10-digit mobile number or an e-mail address.');
  }
  if (p.paytm_number !== '' && [...p.paytm_number].length !== 10) throw new BadRequest('The Paytm number must have 10 digits.');
}

function profileRoutes(router, { players, wrap }) {
  router.post(
    '/users',
    wrap('message', async (req) => {
      const profile = readRecord(req.body, PROFILE_FIELDS, 100);
      try {
        checkProfile(profile);
      } catch (err) {
        return envelope(true, 'message', err.message, EMPTY_PROFILE);
      }
      const { created, player } = await players.createOrUpdate(profile);
      return envelope(false, 'message', created ? 'Registration successful.' : 'Profile updated.', player);
    }, EMPTY_PROFILE),
  );

  router.post(
    '/userdata',
    wrap('message', async (req) => {
      const { user_mobile } = readRecord(req.body, ['user_mobile'], 100);
      const player = user_mobile === '' ? null : await players.findByMobile(user_mobile);
      if (!player) return envelope(true, 'message', 'No player is registered with this mobile number or e-mail.', EMPTY_PROFILE);
      return envelope(false, 'message', 'Player found.', player);
    }, EMPTY_PROFILE),
  );

  router.post(
    '/fcm',
    wrap('message', async (req) => {
      const { user_id, fcm_token } = readRecord(req.body, ['user_id', 'fcm_token'], { user_id: 100, fcm_token: MAX_TOKEN });
      if (fcm_token.trim() === '') return envelope(true, 'message', 'fcm_token is empty.');
      const player = user_id === '' ? null : await players.findForToken(user_id);
      if (!player) return envelope(true, 'message', 'Unknown player.');
      await players.saveToken(player.user_id, fcm_token);
      return envelope(false, 'message', 'Device token saved.');
    }),
  );
}

module.exports = { profileRoutes, EMPTY_PROFILE };
