// The integer operators: 32-bit wrapping arithmetic on the operands' low
// 32 bits (narrow operands zero-extended), signed division truncating
// toward zero, and an int32 result every time.
#include "tables_fixture.h"

#include "parser/actions.h"
#include "parser/expr.h"

using namespace quor;
using namespace quor_test;

namespace {

using Expr = ParserTest;

data_t int32_value(int64_t v)
{
	uint32_t bits = (uint32_t)v;
	data_t d = make_data(4, get_type("int32"));
	memcpy(d.ptr, &bits, 4);
	return d;
}

int32_t int32_of(const data_t& d)
{
	int32_t v;
	EXPECT_EQ(d.size, 4u);
	memcpy(&v, d.ptr, 4);
	return v;
}

struct binary_row {
	int64_t a;
	char op;
	int64_t b;
	int64_t expected;
};

const binary_row binary_rows[] = {
	{4294967295, '+', 1, 0},
	{2147483647, '+', 1, -2147483648LL},
	{-2147483648LL, '-', 1, 2147483647},
	{8, '-', 13, -5},
	{65536, '*', 65536, 0},
	{-3, '*', 7, -21},
	{0x10001, '*', 0x10001, 0x20001},
	{-7, '/', 2, -3},
	{-7, '%', 2, -1},
	{7, '/', -2, -3},
	{7, '%', -2, 1},
	{4294967295, '/', 2, 0},  // the bits of -1, divided signed
	{-2147483648LL, '/', -1, -2147483648LL},
	{-2147483648LL, '%', -1, 0},
	{6, '|', 9, 15},
	{6, '^', 3, 5},
	{6, '&', 3, 2},
};

TEST_F(Expr, BinaryOperatorsWrapIn32Bits)
{
	for (const binary_row& row : binary_rows) {
		data_t r = binary_expr(int32_value(row.a), int32_value(row.b), row.op);
		EXPECT_STREQ(r.type.name, "int32");
		EXPECT_EQ(int32_of(r), (int32_t)(uint32_t)row.expected)
			<< row.a << " " << row.op << " " << row.b;
	}
}

TEST_F(Expr, DivisionByZeroAborts)
{
	for (char op : {'/', '%'})
		EXPECT_EQ(abort_message([&] { binary_expr(int32_value(7), int32_value(0), op); }),
			"division by zero") << op;
}

TEST_F(Expr, Complement)
{
	EXPECT_EQ(int32_of(unary_expr(int32_value(0), '~')), -1);
	EXPECT_EQ(int32_of(unary_expr(value_of("int8", "0f"), '~')), (int32_t)0xfffffff0);
}

struct operand_row {
	const char* type;
	const char* bytes;
	const char* message;  // "" when accepted
	int32_t plus_one;
};

// Operands: narrow ones count unsigned, wide ones lose their high bits,
// anything but an integer is refused.
TEST_F(Expr, OperandsAreTheirLow32BitsUnsigned)
{
	const operand_row rows[] = {
		{"int8", "ff", "", 256},
		{"int16", "ff ff", "", 65536},
		{"int64", "01 00 00 00 01 00 00 00", "", 2},
		{"uint64", "ff ff ff ff ff ff ff 7f", "", 0},
		{"int32", "", "", 1},
		{"float", "00 00 80 3f", "cannot cast to this type", 0},
		{"double", "00 00 00 00 00 00 f0 3f", "cannot cast to this type", 0},
		{"bool", "01", "cannot cast to this type", 0},
		{"string", "61 00", "cannot cast to this type", 0},
		{"raw", "01 00 00 00", "cannot cast to this type", 0},
	};
	for (const operand_row& row : rows) {
		int32_t left = 0;
		int32_t right = 0;
		std::string m1 = abort_message([&] {
			left = int32_of(binary_expr(value_of(row.type, row.bytes), int32_value(1), '+'));
		});
		std::string m2 = abort_message([&] {
			right = int32_of(binary_expr(int32_value(1), value_of(row.type, row.bytes), '+'));
		});
		EXPECT_EQ(m1, row.message) << row.type;
		EXPECT_EQ(m2, row.message) << row.type;
		if (*row.message == '\0') {
			EXPECT_EQ(left, row.plus_one) << row.type;
			EXPECT_EQ(right, row.plus_one) << row.type;
		}
	}
}

// The left operand is converted first, so its refusal wins over a zero
// divisor.
TEST_F(Expr, LeftOperandIsCheckedFirst)
{
	EXPECT_EQ(abort_message([] { binary_expr(value_of("string", "00"), int32_value(0), '/'); }),
		"cannot cast to this type");
}

TEST_F(Expr, OperandsAreFreed)
{
	size_t live = count_mem();
	data_t r = binary_expr(int32_value(2), int32_value(3), '*');
	EXPECT_EQ(count_mem(), live + 1);
	EXPECT_EQ(int32_of(r), 6);
}

// Literals: an integer alone is its low 32 bits as int32, a real alone a
// float; after a typecast the wide first form is cast directly.
TEST_F(Expr, LiteralForms)
{
	EXPECT_EQ(hex(int_literal(4294967295ULL)), "ff ff ff ff");
	EXPECT_EQ(hex(int_literal(0x100000005ULL)), "05 00 00 00");
	EXPECT_STREQ(int_literal(1).type.name, "int32");
	data_t f = float_literal(1e300);
	EXPECT_STREQ(f.type.name, "float");
	EXPECT_EQ(hex(f), "00 00 80 7f");
	EXPECT_EQ(hex(float_literal(1.5)), "00 00 c0 3f");
	EXPECT_EQ(hex(bool_literal(true)), "01");
	EXPECT_EQ(hex(cast(get_type("int64"), make_int(0 - 1ULL))), "ff ff ff ff ff ff ff ff");
	EXPECT_EQ(hex(cast(get_type("int64"), int_literal(0 - 1ULL))), "ff ff ff ff 00 00 00 00");
	EXPECT_EQ(hex(cast(get_type("int8"), make_int(300))), "2c");
	EXPECT_EQ(hex(cast(get_type("float"), make_int(16777217))), "00 00 80 4b");
	EXPECT_EQ(hex(cast(get_type("double"), make_float(-1.0))), "00 00 00 00 00 00 f0 bf");
	EXPECT_EQ(hex(cast(get_type("double"), make_int(0 - 1ULL))), "00 00 00 00 00 00 f0 43");
}

}  // namespace
