# The page layout: the driver and the paragraph step, the moves along the flow, the page chain,
# footnote areas, headers and footers, keep rules, and the frames anchored in the text.
target_sources(kxcore PRIVATE
)
