'use strict';
// A player as the client reads it, from a row of the players table of either database.
const { canonicalId } = require('./ids');

function playerRecord(row) {
  return {
    user_id: String(row.id),
    user_name: row.user_name,
    user_mobile: row.user_mobile,
    paytm_number: row.paytm_number,
    gender: row.gender,
    device_name: row.device_name,
    user_status: row.user_status,
    user_points: String(row.user_points),
  };
}

// A backend id as the game sends it: a decimal text within the database's range.
const validPlayerId = (id) => canonicalId(String(id)) !== null;

module.exports = { playerRecord, validPlayerId };
