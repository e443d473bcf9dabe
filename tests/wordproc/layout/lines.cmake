# The line layout's tests.
