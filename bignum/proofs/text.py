"""The text form's lanes (bignum/text.cpp), each run by its probe over every
input of its domain, and the bounds of the essay that make a block of eight
bytes answer what eight single bytes would."""

ESSAY = "bignum/text.cpp"


def checks(c):
    block = c.constant("BlockBytes")
    offset = c.constant("DigitOffset")
    m = c.model("a block")
    m.lemma("a block loaded at the end of the data stays within the zero bytes after it",
            c.constant("InputSlack") >= block)
    m.lemma("(x & 0x7F) + offset has bit 7 set exactly when x & 0x7F >= 10",
            all(((x + offset) >= 0x80) == (x >= 10) for x in range(0x80)))
    m.lemma("(x & 0x7F) + offset <= 0xFF: no byte carries into the next", 0x7F + offset <= 0xFF)
    c.exhaustive("every byte and every two neighbours in every lane: DigitMarks",
                 "digit_marks_every")
    c.exhaustive("every pattern of marks: LeadingUnmarked", "leading_unmarked_every")
    c.exhaustive("every block of eight digits: BlockToLimbs", "block_to_limbs_every")
    c.exhaustive("every two limbs: LimbsToBlock", "limbs_to_block_every")
    c.exhaustive("every top limb: PutTopLimb", "put_top_limb_every")
