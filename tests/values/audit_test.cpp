// Second look at the values behind the grammar: compound literals of
// types with many fields find their slots by name and position exactly
// as small ones do.
#include "tables_fixture.h"

#include <string>
#include <vector>

#include "parser/actions.h"
#include "parser/compound.h"

using namespace quor;
using namespace quor_test;

namespace {

class ManyFields : public ParserTest {
protected:
	// type wide { uint8 f0, ..., uint8 f<n-1>, uint8 f0 }: the last field
	// repeats the first one's name.
	void define_wide(int n)
	{
		names.clear();
		for (int k = 0; k < n; k++)
			names.push_back("f" + std::to_string(k));
		names.push_back("f0");
		list_t l = empty_list();
		for (const std::string& name : names) {
			field_t f = make_field(get_type("uint8"), tracked(name.c_str()), nullptr);
			l = l.count == 0 ? make_field_list(f) : concat_field_list(l, f);
		}
		add_user_type(no_id(), B_RAW_TYPE, tracked("wide"), l);
	}

	data_t build(const std::vector<data_t>& values)
	{
		list_t l = empty_list();
		for (const data_t& v : values)
			l = l.count == 0 ? make_data_list(v) : concat_data_list(l, v);
		return make_type(tracked("wide"), l);
	}

	data_t named(int field, uint64_t v) { return named_field_value(tracked(names[field].c_str()), int_literal(v)); }

	std::vector<std::string> names;
};

std::string bytes_of(const data_t& d)
{
	return std::string(static_cast<const char*>(d.ptr), d.size);
}

TEST_F(ManyFields, NamedValuesInAnyOrderAndPositionalOnesAround)
{
	const int n = 300;
	define_wide(n);
	// Named values from the last field down, every third field skipped;
	// then positional values fill the skipped ones from the first on.
	std::vector<data_t> values;
	std::string expected(n + 1, '\0');
	for (int k = n - 1; k >= 0; k--) {
		if (k % 3 == 0)
			continue;
		values.push_back(named(k, (uint64_t)k));
		expected[k] = (char)k;
	}
	int positional = 0;
	for (int k = 0; k < n; k += 3) {
		values.push_back(int_literal(200 + (uint64_t)positional));
		expected[k] = (char)(200 + positional);
		positional++;
	}
	// the repeated name "f0" names the first field, so the duplicate at
	// the end takes the next positional value
	values.push_back(named(0, 7));
	expected[0] = 7;
	values.push_back(int_literal(99));
	expected[n] = 99;
	EXPECT_EQ(bytes_of(build(values)), expected);
	EXPECT_EQ(abort_message([&] { build({int_literal(1), named(5, 1), named(5, 2)}); }), "");
}

TEST_F(ManyFields, RefusalsStayTheSame)
{
	const int n = 100;
	define_wide(n);
	// n + 1 fields: as many positional values fit, one more does not
	auto ones = [](int count) {
		std::vector<data_t> values;
		for (int k = 0; k < count; k++)
			values.push_back(int_literal(1));
		return values;
	};
	EXPECT_EQ(abort_message([&] { build(ones(n + 1)); }), "");
	EXPECT_EQ(abort_message([&] { build(ones(n + 2)); }), "too many fields");
	EXPECT_EQ(abort_message([&] {
		build({named(3, 1), named_field_value(tracked("f100x"), int_literal(1))});
	}), "unknown field f100x");
}

}  // namespace
