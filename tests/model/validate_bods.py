#!/usr/bin/env python3
"""validate_bods.py SCHEMA_DIR FILE: checks a BODS 0.4 statement list against the schema.

Prints every fault and exits 1 when there is one. The schema's files refer to each other by
their "$id" (urn:...), so they are handed to the resolver as a store."""
import glob
import warnings
import json
import os
import sys

import jsonschema


def main():
    warnings.simplefilter("ignore", DeprecationWarning)
    schema_dir, path = sys.argv[1], sys.argv[2]
    store = {}
    for name in glob.glob(os.path.join(schema_dir, "*.json")):
        with open(name, encoding="utf-8") as f:
            schema = json.load(f)
        if "$id" in schema:
            store[schema["$id"]] = schema
    root = store["urn:statement"]
    resolver = jsonschema.RefResolver.from_schema(root, store=store)
    validator = jsonschema.Draft202012Validator(
        root, resolver=resolver, format_checker=jsonschema.FormatChecker())
    with open(path, encoding="utf-8") as f:
        document = json.load(f)
    faults = sorted(validator.iter_errors(document), key=lambda e: list(e.absolute_path))
    for fault in faults:
        print("/".join(str(p) for p in fault.absolute_path), fault.message)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
