# Reads back what the tools wrote, so that the runner can check that every
# tool produced the same resources: quor's resource files (the little-endian
# layout quor writes) and the Windows .res files of the peer compilers.
import struct


def read_rsrc(path):
	"""Returns [(id, bytes)] in index order from a resource file quor wrote."""
	with open(path, "rb") as f:
		raw = f.read()
	if raw[:2] != b"RS":
		raise ValueError("%s: not a resource file" % path)
	block = raw[4:]
	magic, count, index_offset = struct.unpack_from("<III", block, 0)
	if magic != 0x444F1000:
		raise ValueError("%s: bad magic" % path)
	entries = [struct.unpack_from("<II", block, index_offset + 132 + 12 * i)
		for i in range(count)]
	table_offset, table_size = struct.unpack_from("<II", block, index_offset + 120)
	ids = read_info_table(block, table_offset, table_offset + table_size)
	out = []
	for index, (offset, size) in enumerate(entries, 1):
		out.append((ids[index], block[offset:offset + size]))
	return out


def read_info_table(block, pos, end):
	"""Maps each index to its resource id."""
	ids = {}
	while end - pos > 8:
		pos += 4  # the block's type code
		while struct.unpack_from("<II", block, pos) != (0xFFFFFFFF, 0xFFFFFFFF):
			res_id, index, name_size = struct.unpack_from("<iiH", block, pos)
			ids[index] = res_id
			pos += 10 + name_size
		pos += 8
	return ids


def read_res_name(raw, pos):
	"""Reads an ordinal or a UTF-16 name; returns (ordinal or text, next)."""
	if struct.unpack_from("<H", raw, pos)[0] == 0xFFFF:
		return struct.unpack_from("<H", raw, pos + 2)[0], pos + 4
	end = pos
	while struct.unpack_from("<H", raw, end)[0] != 0:
		end += 2
	return raw[pos:end].decode("utf-16-le"), end + 2


def read_res(path):
	"""Returns [(id or name, bytes)] from a Windows .res file, skipping its
	empty first entry."""
	with open(path, "rb") as f:
		raw = f.read()
	out = []
	pos = 0
	while pos + 8 <= len(raw):
		data_size, header_size = struct.unpack_from("<II", raw, pos)
		type_id, name_pos = read_res_name(raw, pos + 8)
		name_id, _ = read_res_name(raw, name_pos)
		data = raw[pos + header_size:pos + header_size + data_size]
		if type_id != 0:
			out.append((name_id, data))
		pos += header_size + data_size
		pos += (-pos) % 4
	return out
