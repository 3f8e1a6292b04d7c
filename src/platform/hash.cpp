// SipHash-1-3 under a per-process random key: fast on short keys, and a
// keyed function whose outputs cannot be steered without the key.
#include "platform/hash.h"

#include <cstring>
#include <random>
#include <sys/random.h>

namespace quor {

namespace {

struct sip_key_t {
	uint64_t k0, k1;
};

// From the kernel in one call. std::random_device, kept for a kernel
// without the call, first probes the processor's features, which costs
// more than the call under virtualisation.
sip_key_t make_key()
{
	sip_key_t key;
	if (getrandom(&key, sizeof key, 0) == (ssize_t)sizeof key)
		return key;
	std::random_device source;
	key.k0 = (uint64_t)source() << 32 | source();
	key.k1 = (uint64_t)source() << 32 | source();
	return key;
}

const sip_key_t& process_key()
{
	static const sip_key_t key = make_key();
	return key;
}

inline uint64_t rotl(uint64_t x, int b)
{
	return (x << b) | (x >> (64 - b));
}

struct sip_state_t {
	uint64_t v0, v1, v2, v3;

	explicit sip_state_t(const sip_key_t& key)
		: v0(key.k0 ^ 0x736f6d6570736575ULL), v1(key.k1 ^ 0x646f72616e646f6dULL),
		  v2(key.k0 ^ 0x6c7967656e657261ULL), v3(key.k1 ^ 0x7465646279746573ULL)
	{
	}

	void round()
	{
		v0 += v1; v1 = rotl(v1, 13); v1 ^= v0; v0 = rotl(v0, 32);
		v2 += v3; v3 = rotl(v3, 16); v3 ^= v2;
		v0 += v3; v3 = rotl(v3, 21); v3 ^= v0;
		v2 += v1; v1 = rotl(v1, 17); v1 ^= v2; v2 = rotl(v2, 32);
	}

	void absorb(uint64_t word)
	{
		v3 ^= word;
		round();
		v0 ^= word;
	}

	uint64_t finish()
	{
		v2 ^= 0xFF;
		round();
		round();
		round();
		return v0 ^ v1 ^ v2 ^ v3;
	}
};

}  // namespace

uint64_t keyed_hash(const void* bytes, size_t size)
{
	sip_state_t state(process_key());
	const unsigned char* in = static_cast<const unsigned char*>(bytes);
	size_t whole = size & ~(size_t)7;
	for (size_t at = 0; at < whole; at += 8) {
		uint64_t word;
		memcpy(&word, in + at, 8);
		state.absorb(word);
	}
	uint64_t last = (uint64_t)(size & 0xFF) << 56;
	for (size_t at = whole; at < size; at++)
		last |= (uint64_t)in[at] << (8 * (at - whole));
	state.absorb(last);
	return state.finish();
}

uint64_t keyed_hash(uint64_t value)
{
	sip_state_t state(process_key());
	state.absorb(value);
	state.absorb((uint64_t)8 << 56);
	return state.finish();
}

}  // namespace quor
