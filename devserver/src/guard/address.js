'use strict';
// The key a client address is limited under: an IPv4 address as it is, an IPv6 address by its
// /64 prefix (one subscriber commonly holds a whole /64, so counting each address would give
// one client billions of budgets).
const net = require('node:net');

function addressKey(address) {
  if (typeof address !== 'string' || address === '') return 'unknown';
  const mapped = /^::ffff:(\d+\.\d+\.\d+\.\d+)$/i.exec(address);
  if (mapped) return mapped[1];
  if (net.isIPv4(address)) return address;
  if (!net.isIPv6(address)) return address;
  return `${expandIPv6(address).slice(0, 4).join(':')}::/64`;
}

// The eight groups of an IPv6 address, "::" filled in.
function expandIPv6(address) {
  const [head, tail = ''] = address.split('%')[0].split('::');
  const parts = (s) => (s === '' ? [] : s.split(':'));
  const h = parts(head);
  const t = address.includes('::') ? parts(tail) : [];
  const groups = [...h, ...Array(Math.max(0, 8 - h.length - t.length)).fill('0'), ...t];
  return groups.map((g) => g.toLowerCase().replace(/^0+(?=.)/, ''));
}

module.exports = { addressKey };
