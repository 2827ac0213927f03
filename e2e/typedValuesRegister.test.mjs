// The typed-values table of the register's number fields (see typedValues.test.mjs).
import { registerRows } from './typedValues/register.mjs';
import { runTypedRows } from './typedValues/runTable.mjs';

runTypedRows(registerRows);
