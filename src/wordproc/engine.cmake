# The document manager, the plain-text reader and the engine driver with its entry functions.
target_sources(kxcore PRIVATE
)
