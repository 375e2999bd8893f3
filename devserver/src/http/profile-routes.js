'use strict';
// "users" (register or update), "userdata" (look a player up by mobile number or e-mail)
// and "fcm" (the device token).
const { BadRequest, readRecord, envelope } = require('./records');
const { notSignedIn, NOT_SIGNED_IN } = require('./auth-middleware');
const { maskMobile, CODE_SENT } = require('../auth');

const PROFILE_FIELDS = ['user_name', 'user_mobile', 'paytm_number', 'gender', 'device_name', 'user_status'];
const MOBILE = /^[0-9]{10}$/;
const EMAIL = /^[^@\s]+@[^@\s]+\.[^@\s]+$/;
const MAX_TOKEN = 4096;
const CODE_NEEDED =
  'This number is already registered. Enter the one-time code sent to it to sign in on this device.';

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

// limits: the rates of registrations and one-time codes (guard/rest-limits.js).
function profileRoutes(router, { players, auth, wrap, limits }) {
  router.post(
    '/users',
    wrap('message', async (req, res) => {
      const request = readRecord(req.body, [...PROFILE_FIELDS, 'otp'], 100);
      const { otp, ...profile } = request;
      try {
        checkProfile(profile);
      } catch (err) {
        return envelope(true, 'message', err.message, EMPTY_PROFILE);
      }
      const tooMany = await limits.limit(req, res, { players, auth }, profile, { otp, bearer: req.bearer }, 'message', EMPTY_PROFILE);
      if (tooMany) return tooMany;
      // A known number changes hands only with its secret or a one-time code sent to it; the
      // store decides that and writes the profile in one transaction.
      const outcome = await auth.register(profile, { secret: req.bearer, otp, where: maskMobile(profile.user_mobile) });
      if (outcome.refused) {
        const message = outcome.refused === CODE_SENT ? CODE_NEEDED : 'The one-time code is wrong or has expired.';
        const reply = notSignedIn(res, outcome.playerId, 'message', message, EMPTY_PROFILE);
        // Tells a client that knows the key to show its code input.
        reply.otp_required = 'true';
        return reply;
      }
      const reply = envelope(false, 'message', outcome.created ? 'Registration successful.' : 'Profile updated.', outcome.player);
      // The secret rides beside the profile, never in it: the client keeps it apart.
      if (outcome.secret) reply.user_secret = outcome.secret;
      return reply;
    }, EMPTY_PROFILE),
  );

  router.post(
    '/userdata',
    wrap('message', async (req, res) => {
      const { user_mobile } = readRecord(req.body, ['user_mobile'], 100);
      const player = user_mobile === '' ? null : await players.findByMobile(user_mobile);
      // Where secrets are required an unknown number is answered as a known one without its
      // secret, so the answers do not tell which numbers are registered.
      if (!player && auth.required) return notSignedIn(res, 'unknown', 'message', NOT_SIGNED_IN, EMPTY_PROFILE);
      if (!player) return envelope(true, 'message', 'No player is registered with this mobile number or e-mail.', EMPTY_PROFILE);
      if (!(await auth.allows(player.user_id, req.bearer))) return notSignedIn(res, player.user_id, 'message', NOT_SIGNED_IN, EMPTY_PROFILE);
      return envelope(false, 'message', 'Player found.', player);
    }, EMPTY_PROFILE),
  );

  router.post(
    '/fcm',
    wrap('message', async (req, res) => {
      const { user_id, fcm_token } = readRecord(req.body, ['user_id', 'fcm_token'], { user_id: 100, fcm_token: MAX_TOKEN });
      if (fcm_token.trim() === '') return envelope(true, 'message', 'fcm_token is empty.');
      const player = user_id === '' ? null : await players.findForToken(user_id);
      if (!player && auth.required) return notSignedIn(res, 'unknown', 'message', NOT_SIGNED_IN);
      if (!player) return envelope(true, 'message', 'Unknown player.');
      if (!(await auth.allows(player.user_id, req.bearer))) return notSignedIn(res, player.user_id, 'message', NOT_SIGNED_IN);
      if (!(await players.saveToken(player.user_id, fcm_token))) {
        res.status(409);
        return envelope(true, 'message', 'This device token belongs to another player.');
      }
      return envelope(false, 'message', 'Device token saved.');
    }),
  );
}

module.exports = { profileRoutes, EMPTY_PROFILE };
